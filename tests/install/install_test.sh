#!/usr/bin/env bash
# Installs the kit from BUILD into a temporary prefix, checks that the flags
# it hands an application are the include folder and the libraries alone,
# builds the small application in app/ and the example in examples/app/ out
# of tree with find_package(Zynex) and with pkg-config's flags alone, with
# -Wall -Wextra -Werror and an application's own _XOPEN_SOURCE, and runs
# them on the headless console; then builds examples/customers (the
# tutorial's program, generated from its screen by the installed tessora and
# CPPAPP.TQT) and drives it in a pseudo-terminal.
# Usage: install_test.sh BUILD [EXTRA-CXXFLAGS]
set -euo pipefail
build=$1
flags="${2:-} -Wall -Wextra -Werror -D_XOPEN_SOURCE=700"
here=$(cd "$(dirname "$0")" && pwd)
example=$here/../../examples/app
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

pc=$(dirname "$(find "$prefix" -name zynex.pc | head -n 1)")
cflags=$(PKG_CONFIG_PATH=$pc pkg-config --cflags zynex)
case "$cflags" in
  *-D* | *include/zynex* | *" "-I*) echo "zynex.pc gives more than the include folder: $cflags" >&2; exit 1 ;;
esac
targets=$(cat "$(dirname "$(find "$prefix" -name ZynexTargets.cmake | head -n 1)")"/ZynexTargets*.cmake)
if grep -E -e '-D|INTERFACE_COMPILE_(OPTIONS|DEFINITIONS)|include/zynex|/usr/lib/[a-z0-9_]+-linux-gnu' <<<"$targets" >&2; then
  echo "Zynex::zynex hands these to an application" >&2
  exit 1
fi

cmake -S "$here/app" -B "$work/cmake-app" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake-app" >/dev/null
check "$work/cmake-app/zynex_app" find_package

# shellcheck disable=SC2086
c++ -std=c++20 $flags "$here/app/main.cpp" -o "$work/pc-app" $cflags $(PKG_CONFIG_PATH=$pc pkg-config --libs zynex)
check "$work/pc-app" pkg-config

# The example: a customer added through the menu and the form, the browse
# opened and left, the program left through its Yes/No box.
cmake -S "$example" -B "$work/cmake-example" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake-example" >/dev/null
# shellcheck disable=SC2086
c++ -std=c++20 $flags "$example/main.cpp" -o "$work/pc-example" $cflags $(PKG_CONFIG_PATH=$pc pkg-config --libs zynex)
keys=$'aada\rLondon\r\r\r070431b\x1bxy'
for program in "$work/cmake-example/customers" "$work/pc-example"; do
  mkdir -p "$work/data" && rm -f "$work"/data/*
  out=$("$program" --headless "$keys" "$work/data")
  [ "$out" = "1 ADA|London|500.00|T|2031-07-04" ] || { echo "$program printed: $out" >&2; exit 1; }
  # The file it made reads back with dbftool.
  "$prefix/bin/dbftool" list "$work/data/CUSTOMER.DBF" | grep -q ADA
done
# A program the installed designer generates from the installed template
# compiles with pkg-config's flags alone.
if [ -x "$prefix/bin/tessora" ]; then
  mkdir -p "$work/gen" && cp "$prefix/share/zynex/templates/example/ORDER.SQZ" "$work/gen/"
  (cd "$work/gen" && "$prefix/bin/tessora" --generate "$prefix/share/zynex/templates/CPPAPP.TQT" ORDER.SQZ >/dev/null)
  # shellcheck disable=SC2086
  c++ -std=c++20 $flags -fsyntax-only "$work/gen/ORDER.CPP" $cflags
fi
echo "installed, linked and ran with find_package and pkg-config"

cmake -S "$here/../../examples/customers" -B "$work/customers" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/customers" >/dev/null
[ -e "$work/customers/zynex_generate/customers/CUSTOMER.CPP" ] || { echo "CUSTOMER.CPP not generated" >&2; exit 1; }
peer=
for p in python3 /usr/bin/python3; do
  if "$p" -c 'import dbfread' 2>/dev/null; then peer=$p; break; fi
done
if [ -z "$peer" ]; then
  echo "customers built; not driven: python3 with dbfread is not installed"
  exit 0
fi
mkdir -p "$work/data" && rm -f "$work"/data/*
"$peer" "$here/drive_customers.py" "$work/customers/customers" "$here/../../examples/customers/CUSTOMER.SQZ" "$work/data"
