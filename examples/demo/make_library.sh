#!/usr/bin/env bash
# Builds DEMO.TXL, the demo screen library, from the demo screens with
# txltool. Usage: examples/demo/make_library.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
txltool="$build/tools/txltool/txltool"
[ -x "$txltool" ] || { echo "no $txltool: build first" >&2; exit 1; }
"$txltool" new "$here/DEMO.TXL"
"$txltool" add "$here/DEMO.TXL" "$here/MAIN.SQZ" "$here/HELP.SQZ" "$here/ABOUT.SQZ"
"$txltool" list "$here/DEMO.TXL"
