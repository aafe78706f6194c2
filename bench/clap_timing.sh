#!/usr/bin/env bash
# Clap timing and clipping through a real sound server: a private PulseAudio daemon with a null
# sink, its monitor recorded while the real program plays (headless, SDL's offscreen video).
#   bench/clap_timing.sh [BUILD_FOLDER]
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
bin="$build/bench_clap_timing"
for tool in pulseaudio parec; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (apt-get install pulseaudio pulseaudio-utils): the clap timing is skipped"
    exit 0
  fi
done
[ -x "$build/run/sorvik" ] || { echo "$build/run/sorvik is missing: build first"; exit 1; }

work="$(mktemp -d /tmp/sorvik-claps-XXXXXX)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The daemon keeps everything in the work folder and serves only its own socket.
export HOME="$work" XDG_RUNTIME_DIR="$work" PULSE_RUNTIME_PATH="$work/pulse" PULSE_STATE_PATH="$work/state"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no --log-target=file:"$work/pa.log" \
  -L "module-null-sink sink_name=claps rate=48000 format=s16le channels=2" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$work/native" >/dev/null 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$work/native"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start:"; tail -5 "$work/pa.log"; exit 1; }

cp -r "$build/run" "$work/run"
printf '30 1C\n150 1C\n' >"$work/keys.txt"  # Enter on the title, Enter on the selection

# Plays the pattern folder's only pattern for $1 seconds with the settings in $2; records the sink.
play() {
  printf '%b' "$2" >"$work/run/config.ini"
  parec -d claps.monitor --rate=48000 --format=s16le --channels=2 --raw >"$work/rec.raw" &
  local rec=$!
  (cd "$work/run" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=pulseaudio SORVIK_KEYS="$work/keys.txt" \
    timeout -s INT "$1" ./sorvik >/dev/null 2>&1) || true
  sleep 0.3
  kill "$rec" 2>/dev/null || true
  wait "$rec" 2>/dev/null || true
}

echo "Clap timing through PulseAudio (null sink at 48 kHz, its monitor recorded; $(nproc) cores)"
mkdir -p "$work/demo"
mv "$work/run/patterns/"* "$work/demo/"
"$bin" make "$work/run/patterns"
for c in "vsync on, 60 Hz|vsync=1\r\nframerate=60" "vsync off|vsync=0\r\nframerate=60" \
  "vsync on, 30 Hz|vsync=1\r\nframerate=30" "vsync on, 144 Hz|vsync=1\r\nframerate=144"; do
  echo "  ${c%%|*}:"
  play 60 "resolution=360\r\nwindowed=1\r\noutputlog=1\r\n${c#*|}\r\n"
  "$bin" onsets "$work/rec.raw" "$work/run/resource/sound/handclap.wav" "$work/run/patterns/beats.wav"
done
grep -m1 '^Audio driver' "$work/run/Log.txt" | sed 's/^/  /' || true

echo "  the demo with claps, whole:"
rm -f "$work/run/patterns/"*
mv "$work/demo/"* "$work/run/patterns/"
play 95 "resolution=360\r\nwindowed=1\r\nvsync=1\r\noutputlog=1\r\n"
"$bin" clipped "$work/rec.raw"
