# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps test-deps configure build run test bench fuzz clean program install uninstall package package-check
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

# Only the program and its folder: the tests, fuzz targets and benchmarks are left for `make test`.
program: configure
	cmake --build $(BUILD) -j$(JOBS) --target sorvik run_data

run: program
	cd $(BUILD)/run && ./sorvik

# `make install PREFIX=/usr/local DESTDIR=`: the program under PREFIX (staged below DESTDIR);
# `make uninstall` (with the same DESTDIR) removes what the last install from this build folder
# installed, and nothing of the user's folder.
PREFIX ?= /usr/local
DESTDIR ?=
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "Nothing was installed from $(BUILD)"; exit 1; }
	@while IFS= read -r f || [ -n "$$f" ]; do rm -f "$(DESTDIR)$$f"; done < $(BUILD)/install_manifest.txt
	@for d in $$(sed -n 's|\(/share/sorvik\)/.*|\1|p; s|\(/share/doc/sorvik\)/.*|\1|p' $(BUILD)/install_manifest.txt | sort -u); do \
	  if [ -d "$(DESTDIR)$$d" ]; then find "$(DESTDIR)$$d" -depth -type d -empty -delete; fi; done
	@echo "Removed the files listed in $(BUILD)/install_manifest.txt"

# The Debian package, build/sorvik_<version>_<arch>.deb; package-check validates, installs,
# runs and removes it (CI does this; it needs root or sudo).
package: program
	cd $(BUILD) && cpack -G DEB

package-check: test-deps package
	bash scripts/check-package.sh $(BUILD)

test: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 300

# The plain benchmarks always; the Google Benchmark ones when the library was found; then the
# whole-program ones under Xvfb.
bench: test-deps build
	@if grep -q '^benchmark_DIR:PATH=.*NOTFOUND' $(BUILD)/CMakeCache.txt; then \
	  echo "Google Benchmark (libbenchmark-dev) is missing: only the plain benchmarks are run"; fi
	@# Programs only (bench_media is the benchmarks' media folder), each in a runtime folder of its
	@# own, so that a running copy of the program does not hold its single-instance lock.
	@runtime=$$(mktemp -d /tmp/sorvik-bench-runtime-XXXXXX); trap 'rm -rf "$$runtime"' EXIT; \
	  export XDG_RUNTIME_DIR="$$runtime"; \
	  for b in $(BUILD)/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ] && [ "$$b" != $(BUILD)/bench_movie_play_probe ]; then \
	    echo "== $$(basename $$b)"; "$$b" || exit 1; fi; done; \
	  movie=$(BUILD)/bench_media/movie_1080p.mp4; \
	  if [ ! -f "$$movie" ]; then echo "== bench_movie_play_probe: no 1080p movie (needs ffmpeg), skipped"; else \
	    echo "== bench_movie_play_probe (1080p H.264, a minute, all cores)"; \
	    $(BUILD)/bench_movie_play_probe "$$movie" 60 2>/dev/null || exit 1; \
	    if [ "$$(nproc)" -gt 2 ] && command -v taskset >/dev/null; then \
	      echo "== bench_movie_play_probe (1080p H.264, a minute, 2 cores)"; \
	      taskset -c 0,1 $(BUILD)/bench_movie_play_probe "$$movie" 60 2>/dev/null || exit 1; fi; fi; \
	  for j in jackets_png jackets_mixed; do echo "== bench_selection_screen ($$j)"; \
	    SORVIK_BENCH_JACKETS=$$j $(BUILD)/bench_selection_screen || exit 1; done; \
	  for j in jackets_png jackets_mixed; do echo "== bench_selection_frames ($$j)"; \
	    SORVIK_BENCH_JACKETS=$$j $(BUILD)/bench_selection_frames || exit 1; done; \
	  echo "== program_under_xvfb"; bash bench/program_under_xvfb.sh $(BUILD)

# libFuzzer with the sanitizers: every target for MINUTES minutes, CORES at a time.
MINUTES ?= 10
CORES ?= 4
FUZZ_TARGETS = fuzz_text fuzz_settings fuzz_pattern fuzz_picture fuzz_sound fuzz_movie fuzz_picture_path fuzz_draw
fuzz:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVIK_FUZZ=ON
	cmake --build build-fuzz -j$(JOBS) --target $(FUZZ_TARGETS)
	tools/fuzz/run-fuzzers.sh $(MINUTES) $(CORES)

clean:
	rm -rf $(BUILD)
