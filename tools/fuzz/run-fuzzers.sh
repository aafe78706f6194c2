#!/usr/bin/env bash
# Runs every fuzz target (or those named) for MINUTES minutes each, CORES at a time, and prints
# per target the executions, the coverage, the corpus size and the findings.
#   tools/fuzz/run-fuzzers.sh MINUTES CORES [TARGET...]
# Needs the libFuzzer build first (`make fuzz` does both; Debian packages clang, libclang-rt-14-dev):
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DSORVIK_FUZZ=ON && cmake --build build-fuzz -j4
# Findings land in build-fuzz/fuzz-work/TARGET/findings/; a fixed one's input belongs in
# tests/fuzz/corpus/TARGET/ so that every test run replays it.
set -uo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${SORVIK_FUZZ_BUILD:-$root/build-fuzz}"
minutes="${1:?minutes per target}"
[ "$minutes" -ge 1 ] || { echo "at least one minute" >&2; exit 1; }
cores="${2:?targets run at once}"
shift 2
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(text settings pattern picture sound movie picture_path draw)

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

run_one() {
    local t="$1"
    local work="$build/fuzz-work/$t"
    mkdir -p "$work/corpus" "$work/findings"
    local seeds=("$root/tests/fuzz/corpus/$t")
    case "$t" in sound | movie) seeds+=("$root/tests/data/media") ;; esac
    [ "$t" = picture_path ] && seeds+=("$root/tests/fuzz/corpus/picture")
    # The inputs a target writes to files go in a folder of the run's own, gone afterwards even
    # when a crash kept the target from removing its own.
    local tmp="$work/tmp"
    mkdir -p "$tmp"
    local dict=()
    [ -f "$root/tests/fuzz/dict/$t.dict" ] && dict=(-dict="$root/tests/fuzz/dict/$t.dict")
    # Leaks inside libraries that cannot be freed from outside are listed per target.
    local lsan="${LSAN_OPTIONS:-}"
    [ -f "$root/tests/fuzz/lsan/$t.supp" ] && lsan="suppressions=$root/tests/fuzz/lsan/$t.supp"
    TMPDIR="$tmp" LSAN_OPTIONS="$lsan" "$build/fuzz/fuzz_$t" "$work/corpus" "${seeds[@]}" "${dict[@]}" \
        -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
        -artifact_prefix="$work/findings/" -print_final_stats=1 >"$work/log.txt" 2>&1
    local status=$?
    rm -rf "$tmp"
    echo "$t finished (exit $status)"
}
export -f run_one
export build root minutes

for t in "${targets[@]}"; do
    [ -x "$build/fuzz/fuzz_$t" ] || { echo "no $build/fuzz/fuzz_$t: build with -DSORVIK_FUZZ=ON" >&2; exit 1; }
done
printf '%s\n' "${targets[@]}" | xargs -P "$cores" -I{} bash -c 'run_one {}'

printf '\n%-9s %12s %10s %8s %8s %9s  %s\n' target executions exec/s cov features corpus findings
for t in "${targets[@]}"; do
    work="$build/fuzz-work/$t"
    log="$work/log.txt"
    execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
    status=$(grep -E '^#[0-9]+' "$log" | tail -1)
    speed=$(grep -o 'exec/s: [0-9]*' <<<"$status" | grep -o '[0-9]*')
    cov=$(grep -o 'cov: [0-9]*' <<<"$status" | grep -o '[0-9]*')
    ft=$(grep -o 'ft: [0-9]*' <<<"$status" | grep -o '[0-9]*')
    corpus=$(find "$work/corpus" -type f | wc -l)
    findings=$(find "$work/findings" -type f | wc -l)
    printf '%-9s %12s %10s %8s %8s %9s  %s\n' "$t" "${execs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "$corpus" "$findings"
    find "$work/findings" -type f -printf '          %p\n'
done
