#!/usr/bin/env bash
# Makes the benchmarks' library (200 patterns with 1920x1080 JPEG jackets, again with PNG and with mixed
# PNG, BMP, TGA and TIFF jackets, and the 2000-note
# charts) in a folder, by default build/bench-library. Kept out of the repository.
#
#   tools/make-bench-library.sh [FOLDER] [COUNT]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
folder="${1:-$here/../build/bench-library}"
count="${2:-200}"
if ! command -v cjpeg >/dev/null; then
  echo "cjpeg is missing: run scripts/install-deps.sh (libjpeg-turbo-progs)" >&2
  exit 1
fi
rm -rf "$folder"
mkdir -p "$folder"
/usr/bin/python3 "$here/bench/make_library.py" "$folder" "$count"
echo "$folder"
