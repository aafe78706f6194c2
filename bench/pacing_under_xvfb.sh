#!/usr/bin/env bash
# The pacing rows of program_under_xvfb.sh alone, repeated: with vsync on, the intervals between
# presents of a bare SDL program (presenting through the window's surface, as the program does)
# and of the demo playing, run after run in turn, on the given CPUs (the programs only; the X
# server runs where the system puts it, unless XVFB_CPUS is set too).
#
#   bench/pacing_under_xvfb.sh [BUILD_FOLDER] [RUNS] [CPUS]      e.g. build 5 6,7
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
runs="${2:-3}"
cpus="${3:-}"
probe="$build/libpresent_probe.so"
bare="$build/bare_window"
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is missing (apt-get install xvfb): skipped"
  exit 0
fi
for f in "$probe" "$bare" "$build/run/sorvik"; do
  [ -e "$f" ] || { echo "$f is missing: build first"; exit 1; }
done
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")
xpin=()
[ -n "${XVFB_CPUS:-}" ] && xpin=(taskset -c "$XVFB_CPUS")

work="$(mktemp -d /tmp/sorvik-pacing-XXXXXX)"
"${xpin[@]}" Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
mkdir -p "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
cp -r "$build/run" "$work/run"
printf 'resolution=1080\r\nwindowed=1\r\nvsync=1\r\noutputlog=1\r\n' >"$work/run/config.ini"
printf '10 1C\n60 1C\n' >"$work/keys.txt"  # Enter on the title, Enter on the selection: the demo plays

intervals() { awk 'NR > 1 { print $1 - last } { last = $1 }' "$1"; }
stats() {  # median, p99, sd, share over 20 ms, count over 33 ms
  sort -n | awk '{ v[NR] = $1; s += $1; q += $1 * $1 } END {
    n = NR; m = s / n; sd = sqrt(q / n - m * m); over20 = 0; over33 = 0
    for (i = 1; i <= n; ++i) { if (v[i] > 20) ++over20; if (v[i] > 33) ++over33 }
    i99 = int(n * 0.99); if (i99 < 1) i99 = 1
    printf "median %6.2f  p99 %6.2f  sd %5.2f  over 20 ms %5.2f %%  over 33 ms %d\n",
      v[int((n + 1) / 2)], v[i99], sd, 100 * over20 / n, over33 }'
}
presents() {  # LOG SKIP COUNT COMMAND...
  local log="$1" skip="$2" count="$3"
  shift 3
  rm -f "$log"
  (cd "$work/run" && PRESENT_PROBE_LOG="$log" LD_PRELOAD="$probe" PRESENT_PROBE_SKIP="$skip" \
    PRESENT_PROBE_EXIT_AFTER="$count" "$@" >/dev/null 2>&1) || true
}

echo "Vsync on under Xvfb at 1920x1080, ${cpus:-all} CPUs, $runs runs (600 intervals each)"
for run in $(seq "$runs"); do
  presents "$work/bare.log" 60 660 "${pin[@]}" "$bare"
  presents "$work/ours.log" 200 800 "${pin[@]}" env SORVIK_KEYS="$work/keys.txt" ./sorvik
  echo "  $run bare:     $(intervals "$work/bare.log" | stats)"
  echo "  $run the demo: $(intervals "$work/ours.log" | stats)"
done
