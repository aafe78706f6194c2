#!/usr/bin/env bash
# The installed program, run headless as a new user would: its folder under the user's home is
# made and seeded, the screenshot and Log.txt land there, the installed files are never written,
# and the user's edits to a pattern and the settings outlive a second run, a reinstall and an
# uninstall.
#
#   installed_program_test.sh --destdir BUILD   stages `cmake --install BUILD` in a temporary DESTDIR
#   installed_program_test.sh --package DEB     installs, reinstalls and removes the Debian package
set -euo pipefail

mode="${1:-}"
work="$(mktemp -d /tmp/sorvik-install-XXXXXX)"
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

case "$mode" in
  --destdir)
    build="$(cd "$2" && pwd)"
    prefix="$work/stage/usr"
    install_it() {
      chmod -R u+w "$work/stage" 2>/dev/null || true
      # The build's record of a real `make install`, which `make uninstall` reads, is kept.
      local manifest="$build/install_manifest.txt"
      if [ -f "$manifest" ]; then cp -p "$manifest" "$work/manifest.saved"; fi
      DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
      mkdir -p "$work/staged" && cp "$manifest" "$work/staged/install_manifest.txt"
      if [ -f "$work/manifest.saved" ]; then mv "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
      # Read-only, as for a user who does not own the prefix (root writes anyway: the
      # snapshot below is what proves that nothing was written).
      chmod -R a-w "$work/stage"
    }
    # The Makefile's own rule, reading the record of the staged install.
    uninstall_it() {
      chmod -R u+w "$work/stage"
      make --no-print-directory -C "$(dirname "$0")/../.." uninstall BUILD="$work/staged" DESTDIR="$work/stage" >/dev/null
    }
    ;;
  --package)
    deb="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
    prefix=/usr
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    install_it() {
      DEBIAN_FRONTEND=noninteractive $sudo apt-get install --reinstall -y -qq --no-install-recommends "$deb" >/dev/null
    }
    uninstall_it() { DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq sorvik >/dev/null; }
    ;;
  *)
    echo "usage: $0 --destdir BUILD | --package DEB" >&2
    exit 2
    ;;
esac

# Every path under the prefix with its type, size, mode and content hash.
snapshot() {
  (cd "$prefix" && find bin/sorvik share/sorvik share/applications/org.orvanta.sorvik.desktop \
    share/metainfo share/doc/sorvik -printf '%y %s %m %p\n' | sort
   cd "$prefix" && find share/sorvik -type f -print0 | sort -z | xargs -0 md5sum)
}

home="$work/home"
start="$work/somewhere"  # the folder the program is started from, as a terminal might
mkdir -p "$home" "$start" "$work/runtime"
chmod 700 "$work/runtime"
user="$home/.local/share/orvanta-sorvik"

# Enter through the title into the selection screen, Enter starts the demo, F3 takes a
# screenshot while it plays, Esc back to the selection screen and Esc again to quit.
keys="$work/keys.txt"
{
  for read in $(seq 10 45); do echo "$read 1C"; done
  echo "60 1C"
  echo "400 3D"
  for read in $(seq 450 459); do echo "$read 01"; done
  echo "520 01"
} >"$keys"

# The sanitizer builds' settings (suppressions among them) are all the clean environment keeps.
sanitizer_env=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS; do
  [ -n "${!name:-}" ] && sanitizer_env+=("$name=${!name}")
done

run_program() {
  local stderr="$1"
  (cd "$start" && env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/runtime" "${sanitizer_env[@]}" \
     SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SORVIK_KEYS="$keys" SORVIK_FRAME_MS=16 \
     SORVIK_MAX_FRAMES=2000 timeout 180 "$prefix/bin/sorvik" 2>"$stderr") ||
    fail "the program ended with status $? ($(tail -n 5 "$stderr"))"
}

install_it
[ -x "$prefix/bin/sorvik" ] || fail "no program at $prefix/bin/sorvik"
before="$(snapshot)"

# ---- First start: the folder is made and seeded ---------------------------------------------
run_program "$work/first.err"
[ -d "$user" ] || fail "no user folder at $user"
[ "$(stat -c %a "$user")" = 700 ] || fail "the user folder is not private: $(stat -c %a "$user")"
for f in patterns/lanes_of_light.ksq patterns/lanes_of_light.ogg userdata/noteskin/block/skin.ini \
  userdata/noteskin/prism/skin.ini; do
  cmp -s "$prefix/share/sorvik/$f" "$user/$f" || fail "$f was not seeded"
done
[ ! -e "$user/_graphic" ] || fail "the program's own pictures were copied into the user's folder"
ls "$user"/"Lanes of Light_"*.jpg >/dev/null 2>&1 || fail "no screenshot in $user: $(ls "$user")"
grep -q "Kit shut down" "$user/Log.txt" || fail "no complete Log.txt in $user"
grep -q "No config.ini: the defaults are used" "$work/first.err" || fail "the missing settings were not explained"
if grep -Eq "could not|failed" "$user/Log.txt"; then fail "a file failed to load: $(cat "$user/Log.txt")"; fi
[ -z "$(ls -A "$start")" ] || fail "the program wrote into the folder it was started from: $(ls -A "$start")"
[ "$(snapshot)" = "$before" ] || fail "the installed files changed: $(diff <(echo "$before") <(snapshot) | head)"

# ---- The user edits the demo and the settings; a reinstall and a second run keep both --------
sed -i 's/^#title:.*/#title:My Edited Demo/' "$user/patterns/lanes_of_light.ksq"
printf 'outputlog=0\r\nresolution=450\r\n' >"$user/config.ini"
cp "$user/patterns/lanes_of_light.ksq" "$work/edited.ksq"
rm "$user/Log.txt" "$user"/*.jpg
install_it
before="$(snapshot)"
run_program "$work/second.err"
cmp -s "$user/patterns/lanes_of_light.ksq" "$work/edited.ksq" || fail "the edited pattern was replaced"
[ "$(cat "$user/config.ini")" = "$(printf 'outputlog=0\r\nresolution=450\r')" ] || fail "the settings were replaced"
# The edits took effect: the screenshot carries the new title, and no log was written.
ls "$user"/"My Edited Demo_"*.jpg >/dev/null 2>&1 || fail "the edited title was not used: $(ls "$user")"
[ ! -e "$user/Log.txt" ] || fail "outputlog=0 in the user's settings was not read"
if grep -q "No config.ini" "$work/second.err"; then fail "the user's config.ini was not found"; fi
[ "$(snapshot)" = "$before" ] || fail "the installed files changed on the second run"

# ---- Uninstalled: the program's files go, the user's stay -------------------------------------
uninstall_it
[ ! -e "$prefix/bin/sorvik" ] && [ ! -e "$prefix/share/sorvik" ] || fail "the uninstall left the program's files"
cmp -s "$user/patterns/lanes_of_light.ksq" "$work/edited.ksq" || fail "the uninstall took the edited pattern"
[ -f "$user/config.ini" ] && ls "$user"/"My Edited Demo_"*.jpg >/dev/null 2>&1 || fail "the uninstall took the user's files"
echo "installed program: user folder made, seeded, used, and kept across a reinstall and an uninstall"
