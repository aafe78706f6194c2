# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps test-deps configure build run test bench clean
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

bench: test-deps build
	for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD)
