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
