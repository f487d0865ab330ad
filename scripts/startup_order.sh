#!/usr/bin/env bash
# Writes the functions a program runs, in order of the instructions spent in
# them, as a symbol ordering file for the linker (lld --symbol-ordering-file):
# placed side by side they start on a few pages instead of one page of every
# 64 KiB of the program.
#   scripts/startup_order.sh PROGRAM OUTPUT ARGS...   (needs valgrind)
# dbftool's is its one-record append:
#   scripts/startup_order.sh build-rel/tools/dbftool/dbftool tools/dbftool/startup.order \
#     append FILE.DBF Person Springfield 42 1234.50
set -euo pipefail
program=$1 out=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
valgrind --tool=callgrind --demangle=no --callgrind-out-file="$tmp/cg" "$program" "$@" >/dev/null 2>&1
nm "$program" | awk '{print $3}' | sort -u >"$tmp/syms"
callgrind_annotate --threshold=100 "$tmp/cg" | grep -E '^ *[0-9,]+ \(' | sed -E 's/^.*\?\?\?://; s/ \[.*$//' |
  grep -xFf "$tmp/syms" >"$out"
