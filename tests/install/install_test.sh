#!/usr/bin/env bash
# Installs the kit from BUILD into a temporary prefix, builds the small
# application in app/ out of tree with find_package(Zynex) and with
# pkg-config, and runs both on the headless console.
# Usage: install_test.sh BUILD [EXTRA-CXXFLAGS]
set -euo pipefail
build=$1
flags=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/trovex bin/zybox bin/sqztool bin/txltool bin/dbftool include/zynex/zynex.h \
         share/man/man1/zybox.1 share/man/man1/trovex.1 share/man/man3/zynex.3 share/zynex/demo/DEMO.TXL; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
grep -q 'zybox yesno' "$prefix/share/man/man1/zybox.1"
for t in CPPAPP.TQT LISTGETS.TQT example/ORDER.SQZ; do
  [ -e "$prefix/share/zynex/templates/$t" ] || { echo "template not installed: $t" >&2; exit 1; }
done
[ -n "$(find "$prefix" -name ZynexGenerate.cmake)" ] ||
  { echo "ZynexGenerate.cmake not installed" >&2; exit 1; }

expect="answer Y; shown; $(sed -n 's/^Version: //p' "$build/zynex.pc")"
check() {
  out=$("$1")
  [ "$out" = "$expect" ] || { echo "$2 application printed: $out" >&2; exit 1; }
}

cmake -S "$here/app" -B "$work/cmake-app" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake-app" >/dev/null
check "$work/cmake-app/zynex_app" find_package

pc=$(dirname "$(find "$prefix" -name zynex.pc | head -n 1)")
# shellcheck disable=SC2046
c++ -std=c++20 $flags "$here/app/main.cpp" -o "$work/pc-app" $(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs zynex)
check "$work/pc-app" pkg-config
echo "installed, linked and ran with find_package and pkg-config"
