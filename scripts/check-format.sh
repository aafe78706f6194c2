#!/usr/bin/env bash
# Fails when a C or C++ source has drifted from .clang-format, naming the files.
# Usage: scripts/check-format.sh [source folder]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
format=clang-format-14
if ! command -v "$format" >/dev/null; then
  echo "$format is missing (scripts/install-deps.sh --tests installs it)" >&2
  exit 1
fi
mapfile -t files < <(find app common pattern play frontend platform tests bench tools \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
# One run over every file: a run per file takes minutes on a busy machine.
if ! report=$("$format" --dry-run --Werror "${files[@]}" 2>&1); then
  echo "not formatted as .clang-format says (run $format -i on them):" >&2
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
