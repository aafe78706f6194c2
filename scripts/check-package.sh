#!/usr/bin/env bash
# CI's check of the Debian package made by `make package`: the desktop entry, the metainfo and
# the package pass their validators, the package installs with its dependencies, the installed
# program runs headless from a clean home, and removing the package keeps the user's folder.
#   check-package.sh BUILD
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

deb="$(ls -t "$build"/sorvik_*.deb | head -n 1)"
echo "== $deb"
desktop-file-validate "$here/../packaging/org.orvanta.sorvik.desktop"
appstreamcli validate --no-net --pedantic "$here/../packaging/org.orvanta.sorvik.metainfo.xml"
lintian --fail-on error "$deb"

# Installed, run, edited, reinstalled, run again and removed by the same test as `make install`'s.
status=0
bash "$here/../tests/install/installed_program_test.sh" --package "$deb" || status=$?
# A test that failed half-way leaves nothing installed either.
if dpkg-query -W sorvik >/dev/null 2>&1; then DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq sorvik >/dev/null; fi
exit "$status"
