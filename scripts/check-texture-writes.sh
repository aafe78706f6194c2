#!/usr/bin/env bash
# Fails when kit code changes, locks or destroys an SDL texture other than through
# platform/render/texture_write.*, which tells the kit's caches of drawn pixels first.
# Usage: scripts/check-texture-writes.sh [source folder]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
calls='SDL_(UpdateTexture|UpdateYUVTexture|UpdateNVTexture|LockTexture|LockTextureToSurface|UnlockTexture|DestroyTexture)[[:space:]]*\('
# Lines allowed to call SDL directly, each with its reason:
# - the back and visible buffers are render targets the kit draws into and never reads as a
#   picture: no cache holds them, and they go with the renderer.
allowed=(
  'platform/core/window.cpp:    if (v.backBuffer != nullptr) SDL_DestroyTexture(v.backBuffer);'
  'platform/core/window.cpp:    if (v.visible != nullptr) SDL_DestroyTexture(v.visible);'
)
found=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.c' "$calls" platform |
  grep -vE '^platform/render/texture_write\.(cpp|h):' | grep -vE '^[^:]*:[0-9]+:[[:space:]]*//' || true)
bad=()
while IFS= read -r line; do
  [[ -z "$line" ]] && continue
  file=${line%%:*}
  rest=${line#*:}
  text=${rest#*:}
  ok=0
  for a in "${allowed[@]}"; do
    [[ "$file:$text" == "$a" ]] && ok=1
  done
  ((ok)) || bad+=("$line")
done <<<"$found"
if ((${#bad[@]})); then
  echo "texture changes that bypass platform/render/texture_write.h (use UpdateTexturePixels," >&2
  echo "DestroyTexture, TextureWriteLock or TextureReadLock):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "every texture change in platform/ goes through texture_write"
