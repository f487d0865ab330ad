#!/usr/bin/env bash
# Makes the .deb of a Release build with `cpack -G DEB` and checks that its
# file list holds the programs, man pages, headers, libraries, CMake package,
# pkg-config file, templates and demo, all under /usr.
# Usage: deb_test.sh BUILD
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb=$(find "$work" -maxdepth 1 -name 'zynex_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "cpack made no zynex_*.deb" >&2; exit 1; }
list=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
outside=$(grep -v '^/usr' <<<"$list" | grep -v '^/$' || true)
[ -z "$outside" ] || { echo "files outside /usr:" >&2; echo "$outside" >&2; exit 1; }
missing=0
for pattern in /usr/bin/trovex /usr/bin/zybox /usr/bin/sqztool /usr/bin/txltool /usr/bin/dbftool \
               /usr/bin/tessora /usr/bin/pellora \
               '/usr/share/man/man1/tessora.1' '/usr/share/man/man3/zynex.3' \
               /usr/include/zynex/zynex.h /usr/include/zynex/version.h \
               /usr/include/zynex/runtime/database/browse/session.h /usr/include/zynex/platform/console.h \
               '/usr/lib/.*libzynex_platform\.a' '/usr/lib/.*libzynex_browse\.a' \
               '/usr/lib/.*cmake/Zynex/ZynexConfig\.cmake' '/usr/lib/.*cmake/Zynex/ZynexTargets\.cmake' \
               '/usr/lib/.*pkgconfig/zynex\.pc' \
               /usr/share/zynex/templates/CPPAPP.TQT /usr/share/zynex/templates/example/ORDER.SQZ /usr/share/zynex/demo/DEMO.TXL /usr/share/zynex/demo/menu.sh; do
  if ! grep -qx -- "$pattern" <<<"$list"; then
    echo "not in the package: $pattern" >&2
    missing=1
  fi
done
[ "$missing" = 0 ] || exit 1
! grep -q '_internal\.h$' <<<"$list" || { echo "internal headers in the package" >&2; exit 1; }
# The package's kit works where it is unpacked: the example builds with the
# pkg-config file it holds and runs on the headless console.
dpkg-deb -x "$deb" "$work/root"
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck disable=SC2046
c++ -std=c++20 -Wall -Wextra -Werror "$here/../../examples/app/main.cpp" -o "$work/customers" \
  $(PKG_CONFIG_PATH=$work/root/usr/lib/pkgconfig pkg-config --cflags --libs zynex)
mkdir -p "$work/data"
out=$("$work/customers" --headless $'aada\r\x17xy' "$work/data")
[ "${out%%|*}" = "1 ADA" ] || { echo "the example from the package printed: $out" >&2; exit 1; }
echo "$(basename "$deb"): $(wc -l <<<"$list") entries, all under /usr; the example builds from it"
