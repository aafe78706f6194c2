# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps test-deps configure build run test bench fuzz clean
# One step after the other: cmake builds in parallel itself, and two apt-get runs would collide.
.NOTPARALLEL:

# The program needs only its libraries; the tests and benchmarks add GoogleTest and Google Benchmark.
deps:
	bash scripts/install-deps.sh

test-deps:
	bash scripts/install-deps.sh --tests

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	cd $(BUILD)/run && ./sorvik

test: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The plain benchmarks always; the Google Benchmark ones when the library was found; then the
# whole-program ones under Xvfb.
bench: test-deps build
	@if grep -q '^benchmark_DIR:PATH=.*NOTFOUND' $(BUILD)/CMakeCache.txt; then \
	  echo "Google Benchmark (libbenchmark-dev) is missing: only the plain benchmarks are run"; fi
	@# Programs only (bench_media is the benchmarks' media folder), each in a runtime folder of its
	@# own, so that a running copy of the program does not hold its single-instance lock.
	@runtime=$$(mktemp -d /tmp/sorvik-bench-runtime-XXXXXX); trap 'rm -rf "$$runtime"' EXIT; \
	  export XDG_RUNTIME_DIR="$$runtime"; \
	  for b in $(BUILD)/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then \
	    echo "== $$(basename $$b)"; "$$b" || exit 1; fi; done; \
	  echo "== program_under_xvfb"; bash bench/program_under_xvfb.sh $(BUILD)

# libFuzzer with the sanitizers: every target for MINUTES minutes, CORES at a time.
MINUTES ?= 10
CORES ?= 4
FUZZ_TARGETS = fuzz_text fuzz_settings fuzz_pattern fuzz_picture fuzz_sound fuzz_movie fuzz_draw
fuzz:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVIK_FUZZ=ON
	cmake --build build-fuzz -j$(JOBS) --target $(FUZZ_TARGETS)
	tools/fuzz/run-fuzzers.sh $(MINUTES) $(CORES)

clean:
	rm -rf $(BUILD)
