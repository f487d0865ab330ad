#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing:
# libpng and zlib for sqztool png, console-setup-linux for its console fonts,
# chromium for the test that compares sqztool html with the pictures, tmux
# for scripts/screenshots.sh.
set -euo pipefail
need=()
for p in build-essential cmake ninja-build pkg-config clang lld libncurses-dev libgtest-dev \
         libgmock-dev libbenchmark-dev libvterm-dev ncurses-term python3 python3-dbf python3-dbfread shapelib \
         libpng-dev zlib1g-dev console-setup-linux chromium tmux; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
