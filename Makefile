# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	cd $(BUILD)/run && ./sorvik

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The plain benchmarks always; the Google Benchmark ones when the library was found; then the
# whole-program ones under Xvfb.
bench: build
	@if grep -q '^benchmark_DIR:PATH=.*NOTFOUND' $(BUILD)/CMakeCache.txt; then \
	  echo "Google Benchmark (libbenchmark-dev) is missing: only the plain benchmarks are run"; fi
	@for b in $(BUILD)/bench_*; do if [ -x "$$b" ]; then echo "== $$(basename $$b)"; "$$b" || exit 1; fi; done
	@echo "== program_under_xvfb"; bash bench/program_under_xvfb.sh $(BUILD)

clean:
	rm -rf $(BUILD)
