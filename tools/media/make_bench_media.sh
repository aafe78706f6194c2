#!/usr/bin/env bash
# Makes the large files the sound and movie benchmarks read: a 3-minute Ogg Vorbis song and
# 1080p movies (H.264 and Theora). Usage: make_bench_media.sh <folder>. Needs: apt-get install ffmpeg
set -euo pipefail
out="${1:?folder}"
mkdir -p "$out"
ff=(ffmpeg -hide_banner -loglevel error -y)
[ -s "$out/song_3min.ogg" ] || "${ff[@]}" \
  -f lavfi -i "aevalsrc=0.2*sin(2*PI*220*t)*sin(2*PI*0.5*t)+0.1*sin(2*PI*660*t):s=44100:d=180" \
  -f lavfi -i "anoisesrc=d=180:c=pink:r=44100:a=0.05" \
  -filter_complex "[0][1]amix=inputs=2,aformat=channel_layouts=stereo" -c:a libvorbis -q:a 5 "$out/song_3min.ogg"
[ -s "$out/movie_1080p.mp4" ] || "${ff[@]}" -f lavfi -i "testsrc2=s=1920x1080:r=30:d=5" \
  -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p "$out/movie_1080p.mp4"
[ -s "$out/movie_1080p.ogv" ] || "${ff[@]}" -f lavfi -i "testsrc2=s=1920x1080:r=30:d=5" \
  -c:v libtheora -q:v 7 "$out/movie_1080p.ogv"
