# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench fuzz clean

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

bench: build
	for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

# libFuzzer with the sanitizers: every target for MINUTES minutes, CORES at a time.
MINUTES ?= 10
CORES ?= 4
FUZZ_TARGETS = fuzz_text fuzz_settings fuzz_pattern fuzz_picture fuzz_sound fuzz_movie
fuzz:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVIK_FUZZ=ON
	cmake --build build-fuzz -j$(JOBS) --target $(FUZZ_TARGETS)
	tools/fuzz/run-fuzzers.sh $(MINUTES) $(CORES)

clean:
	rm -rf $(BUILD)
