#!/usr/bin/env bash
# Runs the program headless at 1920x1080 on a fixed clock through the screens whose pixels
# must not change with the drawing code's speed work, and writes one checksum per presented
# frame: the title, the selection screen and the demo playing with its movie; then each mixed
# 2000-note chart of the benchmark library playing; then the selection screen over the library's
# jackets of each kind, scrolled. Two builds' lists are compared with diff.
#
#   tools/bench/save-frames.sh BUILD_FOLDER OUT_FILE [LIBRARY_FOLDER]
set -euo pipefail

build="$(cd "$1" && pwd)"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
library="${3:-$build/bench-library}"
[ -e "$library/charts/mixed_on_show.ksq" ] || "$here/../make-bench-library.sh" "$library" 8 >/dev/null

work="$(mktemp -d /tmp/sorvik-frames-XXXXXX)"
trap 'rm -rf "$work"' EXIT
: >"$out"

# run NAME FRAMES [CHART]: the demo's folder, or one with only CHART in it.
run() {
  local name="$1" frames="$2" chart="${3:-}"
  rm -rf "$work/run" "$work/frames"
  cp -r "$build/run" "$work/run"
  mkdir -p "$work/frames" "$work/xdg"
  if [ -n "$chart" ]; then
    rm -f "$work/run/patterns/"*.ksq
    cp "$library/charts/$chart" "$work/run/patterns/"
  fi
  printf 'resolution=1080\r\nwindowed=1\r\nvsync=1\r\noutputlog=1\r\n' >"$work/run/config.ini"
  { for read in $(seq 10 45); do echo "$read 1C"; done; echo "60 1C"; } >"$work/keys.txt"
  (cd "$work/run" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/xdg" \
    SORVIK_KEYS="$work/keys.txt" SORVIK_FRAME_MS=33 SORVIK_SAVE_FRAMES="$work/frames" \
    SORVIK_MAX_FRAMES="$frames" ./sorvik >/dev/null 2>&1) || true
  (cd "$work/frames" && md5sum frame_*.bmp) | sed "s/^/$name /" >>"$out"
}

# browse KIND: the selection screen over the library's jackets of KIND (jackets, jackets_png,
# jackets_mixed), scrolled down and across while they are decoded, into a pattern and back.
browse() {
  local kind="$1"
  rm -rf "$work/run" "$work/frames"
  cp -r "$build/run" "$work/run"
  mkdir -p "$work/frames" "$work/xdg"
  rm -f "$work/run/patterns/"*
  cp "$library/$kind/"* "$work/run/patterns/"
  printf 'resolution=1080\r\nwindowed=1\r\nvsync=1\r\noutputlog=1\r\n' >"$work/run/config.ini"
  { for read in $(seq 10 45); do echo "$read 1C"; done
    r=60
    for i in $(seq 1 40); do echo "$r D0"; r=$((r + 2)); done
    for i in $(seq 1 20); do echo "$r CD"; echo "$((r + 2)) C8"; r=$((r + 4)); done
    echo "$r 1C"; echo "$((r + 30)) 01"; r=$((r + 40))
    for i in $(seq 1 20); do echo "$r D0"; r=$((r + 2)); done; } >"$work/keys.txt"
  (cd "$work/run" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/xdg" \
    SORVIK_KEYS="$work/keys.txt" SORVIK_FRAME_MS=33 SORVIK_SAVE_FRAMES="$work/frames" \
    SORVIK_MAX_FRAMES=360 ./sorvik >/dev/null 2>&1) || true
  (cd "$work/frames" && md5sum frame_*.bmp) | sed "s/^/select_$kind /" >>"$out"
}

run demo 330
run mixed_on_show 250 mixed_on_show.ksq
run mixed_20_measures 250 mixed_20_measures.ksq
for kind in jackets jackets_png jackets_mixed; do browse "$kind"; done
wc -l <"$out"
