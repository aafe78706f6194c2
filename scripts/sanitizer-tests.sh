#!/usr/bin/env bash
# Builds the program and its tests with a sanitizer and runs them:
#   scripts/sanitizer-tests.sh asan   AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
#   scripts/sanitizer-tests.sh tsan   ThreadSanitizer, in build-tsan/
# A report fails the test it comes from. The suppressions (tests/sanitizers/) cover only reports
# that lie wholly inside a library, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:?asan or tsan}"
JOBS="${JOBS:-$(nproc)}"
BUILD="${BUILD_DIR:-build-$kind}"
supp="$PWD/tests/sanitizers"

case "$kind" in
  asan) option=-DSORVIK_SANITIZE=ON ;;
  tsan) option=-DSORVIK_TSAN=ON ;;
  *) echo "usage: $0 asan|tsan" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh --tests
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$option"
targets=(sorvik run_data unit_tests kit_tests contract_fake_tests contract_real_tests e2e_tests
  fuzz_text fuzz_settings fuzz_pattern fuzz_picture fuzz_sound fuzz_movie fuzz_picture_path fuzz_draw)
cmake --build "$BUILD" -j"$JOBS" --target "${targets[@]}"

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp:print_suppressions=0"
cd "$BUILD"
if [ "$kind" = asan ]; then
  # Mesa's OpenGL driver is unloaded before the leak check runs, so what it keeps shows up with no
  # module to name in a suppression: the hardware-renderer tests run without the leak check (the
  # address and undefined-behaviour checks stay on).
  ctest --output-on-failure -j"$JOBS" --timeout 900 -E HardwareRenderer
  ASAN_OPTIONS="detect_leaks=0:abort_on_error=0" ctest --output-on-failure -j"$JOBS" --timeout 900 -R HardwareRenderer
else
  ctest --output-on-failure -j"$JOBS" --timeout 900
fi
