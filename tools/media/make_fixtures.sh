#!/usr/bin/env bash
# Makes the small sound and movie files the kit tests read (tests/data/media/).
# Needs the Debian package ffmpeg: apt-get install ffmpeg
set -euo pipefail
out="$(cd "$(dirname "$0")/../.." && pwd)/tests/data/media"
mkdir -p "$out"
ff=(ffmpeg -hide_banner -loglevel error -y -bitexact)

# Colour: one or two frames of smooth, saturated colours in each matrix and range, and beside each
# ffmpeg's own conversion of its first frame to RGB (raw rgb24, 64x48; for the HD movies a 64x48
# crop at 608,336). `make_fixtures.sh colour` makes only these.
colour() {
  local sd="color=c=black:s=64x48:r=10:d=0.2,format=gbrp,geq=r='128+110*sin(X/9)':g='128+110*cos(Y/7)'"
  sd+=":b='128+110*sin((X+Y)/11)'"
  local hd="color=c=black:s=1280x720:r=10:d=0.1,format=gbrp,geq=r='128+110*sin(X/29)':g='128+110*cos(Y/23)'"
  hd+=":b='128+110*sin((X+Y)/37)'"
  local x264=(-c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p)
  # name, source, matrix written, range written, encoder options, matrix and range to read it back
  make() {
    local name=$1 src=$2 matrix=$3 range=$4 back=$5 crop=$6
    shift 6
    "${ff[@]}" -f lavfi -i "$src" -vf "scale=out_color_matrix=$matrix:out_range=$range" "$@" "$out/$name"
    "${ff[@]}" -i "$out/$name" -frames:v 1 -vf "scale=$back,format=rgb24$crop" -f rawvideo "$out/$name.rgb"
  }
  make colour_bt601.mp4 "$sd" bt601 tv in_color_matrix=auto:in_range=auto "" "${x264[@]}" \
    -colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m -color_range tv
  make colour_bt709.mp4 "$sd" bt709 tv in_color_matrix=auto:in_range=auto "" "${x264[@]}" \
    -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv
  make colour_bt2020.mp4 "$sd" bt2020 tv in_color_matrix=auto:in_range=auto "" "${x264[@]}" \
    -colorspace bt2020nc -color_primaries bt2020 -color_trc bt709 -color_range tv
  # Full range as H.264 gives it (a yuvj format) and as VP9 gives it (yuv420p tagged full).
  make colour_full_bt601.mp4 "$sd" bt601 full in_color_matrix=auto:in_range=auto "" "${x264[@]}" \
    -colorspace smpte170m -color_range pc
  make colour_full_bt709.webm "$sd" bt709 full in_color_matrix=auto:in_range=auto "" \
    -c:v libvpx-vp9 -crf 20 -b:v 0 -pix_fmt yuv420p -colorspace bt709 -color_range pc
  # Untagged: SD read as BT.601, HD as BT.709, as players do.
  make colour_untagged_sd.mp4 "$sd" bt601 tv in_color_matrix=bt601:in_range=tv "" "${x264[@]}"
  make colour_untagged_hd.mp4 "$hd" bt709 tv in_color_matrix=bt709:in_range=tv ",crop=64:48:608:336" \
    "${x264[@]}" -crf 30
  # Theora says BT.601 (470BG) or nothing; it is always limited range.
  make colour_bt601_theora.ogv "$sd" bt601 tv in_color_matrix=bt601:in_range=tv "" \
    -c:v libtheora -q:v 6 -pix_fmt yuv420p -color_primaries bt470bg
  make colour_untagged_hd_theora.ogv "$hd" bt709 tv in_color_matrix=bt709:in_range=tv ",crop=64:48:608:336" \
    -c:v libtheora -q:v 2 -pix_fmt yuv420p
}

if [ "${1:-}" = colour ]; then
  colour
  exit 0
fi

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
colour
ls -l "$out"
