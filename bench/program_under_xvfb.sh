#!/usr/bin/env bash
# Whole-program figures on an X server without a GPU (Xvfb), each against a bare SDL program
# in the same run: process start to the first presented frame, and frames per second of the
# demo playing at 1920x1080 with vsync on.
#
#   bench/program_under_xvfb.sh [BUILD_FOLDER]
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
probe="$build/libpresent_probe.so"
bare="$build/bare_window"
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is missing (apt-get install xvfb): the whole-program benchmarks are skipped"
  exit 0
fi
for f in "$probe" "$bare" "$build/run/sorvik"; do
  [ -e "$f" ] || { echo "$f is missing: build first"; exit 1; }
done

work="$(mktemp -d /tmp/sorvik-xvfb-XXXXXX)"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy
# A runtime folder of its own, so that a copy of the program running beside it does not hold
# the single-instance lock.
mkdir -p "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

cp -r "$build/run" "$work/run"
printf 'resolution=1080\r\nwindowed=1\r\nvsync=1\r\noutputlog=1\r\n' >"$work/run/config.ini"
printf '10 1C\n60 1C\n' >"$work/keys.txt"  # Enter on the title, Enter on the selection: the demo plays

now() { date +%s%N; }
# Microseconds from starting the command to its first present.
first_present() {
  local t0; t0=$(now)
  (cd "$work/run" && LD_PRELOAD="$probe" PRESENT_PROBE_EXIT_AFTER=1 "$@" >/dev/null 2>&1)
  echo $(( ($(now) - t0) / 1000 ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
fps() {
  (cd "$work/run" && LD_PRELOAD="$probe" PRESENT_PROBE_SKIP="$1" PRESENT_PROBE_EXIT_AFTER="$2" "${@:3}" 2>&1 >/dev/null) |
    awk '/^fps/ { print $2 }'
}

echo "Whole program under Xvfb at 1920x1080 ($(nproc) cores)"
# The two alternate, so that other load on the machine falls on both alike.
for _ in $(seq 11); do
  first_present "$bare" >>"$work/bare_start"
  first_present ./sorvik >>"$work/ours_start"
done
bare_start=$(median <"$work/bare_start")
ours_start=$(median <"$work/ours_start")
awk -v b="$bare_start" -v o="$ours_start" 'BEGIN {
  printf "  %-58s %9.2f ms\n", "baseline: bare SDL program, start to first present", b / 1000
  r = o / b
  printf "  %-58s %9.2f ms  %6.3fx  (goal <= 1.30x)%s\n", "process start -> first presented frame", o / 1000, r, (r <= 1.3 ? "" : "  MISSED")
}'
bare_fps=$(fps 60 360 "$bare")
ours_fps=$(SORVIK_KEYS="$work/keys.txt" fps 200 500 ./sorvik)
awk -v b="$bare_fps" -v o="$ours_fps" 'BEGIN {
  printf "  %-58s %9.2f fps\n", "baseline: bare SDL program with vsync", b
  printf "  %-58s %9.2f fps (goal 60)%s\n", "the demo playing, vsync on", o, (o >= 59 ? "" : "  MISSED")
}'
grep -m1 '^Renderer' "$work/run/Log.txt" | sed 's/^/  /' || true

# Frame times and pacing from outside, from the times of presents: the bare SDL program shows
# its frames the way the program does (the window's own surface, no OpenGL in between).
export SDL_FRAMEBUFFER_ACCELERATION=0
settings() { printf 'resolution=1080\r\nwindowed=1\r\nvsync=%s\r\noutputlog=1\r\n' "$1" >"$work/run/config.ini"; }
# intervals LOG: the intervals between the presents logged, in ms, one a line.
intervals() { awk 'NR > 1 { print $1 - last } { last = $1 }' "$1"; }
stats() {  # prints: median p99 sd share-over-20ms count-over-33ms
  sort -n | awk '{ v[NR] = $1; s += $1; q += $1 * $1 } END {
    n = NR; m = s / n; sd = sqrt(q / n - m * m); over20 = 0; over33 = 0
    for (i = 1; i <= n; ++i) { if (v[i] > 20) ++over20; if (v[i] > 33) ++over33 }
    i99 = int(n * 0.99); if (i99 < 1) i99 = 1
    printf "%.2f %.2f %.2f %.2f %d\n", v[int((n + 1) / 2)], v[i99], sd, 100 * over20 / n, over33 }'
}
# presents LOG SKIP COUNT COMMAND...: logs the presents SKIP to COUNT of the command.
presents() {
  local log="$1" skip="$2" count="$3"; shift 3
  rm -f "$log"
  (cd "$work/run" && PRESENT_PROBE_LOG="$log" LD_PRELOAD="$probe" PRESENT_PROBE_SKIP="$skip" \
    PRESENT_PROBE_EXIT_AFTER="$count" "$@" >/dev/null 2>&1) || true
}
# cpu_of SETTLE SECONDS COMMAND...: share of one core the command uses over SECONDS after
# SETTLE seconds.
cpu_of() {
  local settle="$1" seconds="$2"; shift 2
  (cd "$work/run" && exec "$@" >/dev/null 2>&1) &
  local pid=$! hz; hz=$(getconf CLK_TCK)
  sleep "$settle"
  local a b; a=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)
  sleep "$seconds"
  b=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo 0)
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  awk -v a="$a" -v b="$b" -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.1f\n", 100 * (b - a) / hz / s }'
}

report_frames() {
  local label="$1"
  settings 0
  presents "$work/bare.log" 60 660 "${pin[@]}" env BARE_VSYNC=0 "$bare"
  presents "$work/ours.log" 200 800 "${pin[@]}" env SORVIK_KEYS="$work/keys.txt" ./sorvik
  read -r bmed bp99 _ <<<"$(intervals "$work/bare.log" | stats)"
  read -r med p99 _ _ over33 <<<"$(intervals "$work/ours.log" | stats)"
  awk -v b="$bmed" -v m="$med" -v p="$p99" -v h="$over33" -v l="$label" 'BEGIN {
    printf "  %-40s %8.2f ms\n", "bare SDL program, median frame " l, b
    printf "  %-40s %8.2f ms  %5.2fx budget  %5.2fx bare  (goal <= 1.0x bare)%s\n", "the demo, median frame", m, m / 16.7, m / b, (m <= b ? "" : "  MISSED")
    printf "  %-40s %8.2f ms  %5.2fx budget  %5.2fx bare  (goal <= 16.7 ms)%s\n", "the demo, 99th percentile", p, p / 16.7, p / b, (p <= 16.7 ? "" : "  MISSED")
    printf "  %-40s %8d     (goal 0)%s\n", "the demo, frames over 33 ms", h, (h == 0 ? "" : "  MISSED")
  }'
  settings 1
  presents "$work/bare.log" 60 660 "${pin[@]}" "$bare"
  presents "$work/ours.log" 200 800 "${pin[@]}" env SORVIK_KEYS="$work/keys.txt" ./sorvik
  read -r _ _ bsd bover _ <<<"$(intervals "$work/bare.log" | stats)"
  read -r _ _ sd over _ <<<"$(intervals "$work/ours.log" | stats)"
  awk -v b="$bsd" -v s="$sd" -v bo="$bover" -v o="$over" 'BEGIN {
    printf "  %-40s %8.2f ms  (%.1f %% over 20 ms)\n", "vsync on: bare program, interval sd", b, bo
    printf "  %-40s %8.2f ms  (goal <= %.2f)%s\n", "vsync on: the demo, interval sd", s, b + 0.5, (s <= b + 0.5 ? "" : "  MISSED")
    printf "  %-40s %8.2f %%   (goal <= 1 %%)%s\n", "vsync on: the demo, intervals over 20 ms", o, (o <= 1 ? "" : "  MISSED")
  }'
  settings 1
  printf '10 1C\n' >"$work/keys_select.txt"
  printf '10 1C\n60 1C\n400 39\n' >"$work/keys_stopped.txt"  # Space stops the demo after its lead-in
  for screen in title select stopped; do
    case "$screen" in
      title) cpu=$(cpu_of 6 5 "${pin[@]}" ./sorvik) ;;
      select) cpu=$(cpu_of 6 5 "${pin[@]}" env SORVIK_KEYS="$work/keys_select.txt" ./sorvik) ;;
      # The stop comes at the 400th keyboard read, nearly 7 s in: measured well after it.
      stopped) cpu=$(cpu_of 12 5 "${pin[@]}" env SORVIK_KEYS="$work/keys_stopped.txt" ./sorvik) ;;
    esac
    awk -v c="$cpu" -v s="$screen" 'BEGIN {
      printf "  %-40s %8.1f %% of a core  (goal <= 10)%s\n", "idle, vsync on: " s, c, (c <= 10 ? "" : "  MISSED") }'
  done
}

pin=()
echo "Frames, pacing and idle cost under Xvfb at 1920x1080, all $(nproc) cores"
report_frames "(all cores)"
if [ "$(nproc)" -gt 2 ] && command -v taskset >/dev/null; then
  echo "The same on 2 cores"
  pin=(taskset -c 0,1)
  report_frames "(2 cores)"
fi
