#!/usr/bin/env bash
# Makes every file in data/ again from nothing: the program's pictures and hand-clap, the two
# note skins and the demo pattern with its music and movie. The results are committed, so the
# build never needs these tools.
#
#   tools/make-data.sh [pictures] [sounds] [movie] [pattern]   (all parts when none is named)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
data="$here/../data"

bash "$here/../scripts/install-deps.sh" --only python3 python3-numpy librsvg2-bin vorbis-tools ffmpeg fonts-dejavu-core

# Debian's own interpreter, which sees Debian's numpy.
/usr/bin/python3 "$here/datagen/make_all.py" "$data" "$@"
