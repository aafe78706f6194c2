#!/usr/bin/env bash
# Makes the small sound and movie files the kit tests read (tests/data/media/).
# Needs the Debian package ffmpeg: apt-get install ffmpeg
set -euo pipefail
out="$(cd "$(dirname "$0")/../.." && pwd)/tests/data/media"
mkdir -p "$out"
ff=(ffmpeg -hide_banner -loglevel error -y -bitexact)

# Sounds: a 440 Hz tone, each format at its own rate and channel count.
tone() { echo "sine=frequency=440:sample_rate=$1:duration=$2"; }
"${ff[@]}" -f lavfi -i "$(tone 44100 1)" -ac 2 -c:a libvorbis -q:a 0 "$out/tone_44100_stereo.ogg"
"${ff[@]}" -f lavfi -i "$(tone 48000 1)" -ac 1 -c:a libopus -b:a 24k "$out/tone_48000_mono.opus"
"${ff[@]}" -f lavfi -i "$(tone 22050 1)" -ac 1 -c:a libmp3lame -b:a 32k "$out/tone_22050_mono.mp3"
"${ff[@]}" -f lavfi -i "$(tone 32000 0.5)" -ac 2 -c:a flac "$out/tone_32000_stereo.flac"
"${ff[@]}" -f lavfi -i "$(tone 44100 1)" -ac 2 -c:a aac -b:a 48k "$out/tone_44100_stereo.m4a"

# Movies: 64x48 at 10 frames a second for 2 seconds; frame N is grey of brightness 20 + 10 N,
# so a test can tell from the picture which frame it sees.
frames="color=c=black:s=64x48:r=10:d=2,format=yuv420p,geq=lum='20+10*N':cb=128:cr=128"
"${ff[@]}" -f lavfi -i "$frames" -f lavfi -i "$(tone 44100 2)" -ac 2 \
  -c:v libtheora -q:v 10 -g 5 -c:a libvorbis -q:a 0 -shortest "$out/frames_theora.ogv"
"${ff[@]}" -f lavfi -i "$frames" -c:v libtheora -q:v 10 -g 5 "$out/frames_theora_silent.ogv"
"${ff[@]}" -f lavfi -i "$frames" -f lavfi -i "$(tone 44100 2)" -ac 2 \
  -c:v libx264 -preset veryfast -crf 10 -g 5 -pix_fmt yuv420p -c:a aac -b:a 48k -shortest \
  "$out/frames_h264.mp4"
# Movies whose width is no multiple of the colour converter's block of pixels: a few frames of
# the test picture each.
odd() { echo "testsrc=s=$1:r=10:d=$2"; }
"${ff[@]}" -f lavfi -i "$(odd 378x382 0.3)" -c:v libtheora "$out/odd_378x382_theora.ogv"
"${ff[@]}" -f lavfi -i "$(odd 600x450 0.3)" -c:v mpeg2video -q:v 20 -pix_fmt yuv420p "$out/odd_600x450_mpeg2.mpg"
"${ff[@]}" -f lavfi -i "$(odd 33x17 0.5)" -c:v libtheora -q:v 5 -pix_fmt yuv422p "$out/odd_33x17_theora.ogv"
"${ff[@]}" -f lavfi -i "$(odd 33x17 0.5)" -c:v mpeg2video -q:v 10 -pix_fmt yuv420p "$out/odd_33x17_mpeg2.mpg"
ls -l "$out"
