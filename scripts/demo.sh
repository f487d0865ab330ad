#!/usr/bin/env bash
# Builds the designer and runs the main job: tessora opens the bundled example
# screen. The screen is copied into the build directory first (demo/MAIN.SQZ,
# kept from run to run), so saving never changes the bundled example. Without
# a terminal it prints the screen in colour instead. The build's log goes to
# standard error. Usage: scripts/demo.sh [build-dir] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh >&2
build=${1:-build}
shift || true
cmake -S . -B "$build" -G Ninja "$@" >&2
cmake --build "$build" -j"$(nproc)" --target tessora tessora_templates sqztool >&2
build=$(cd "$build" && pwd)
if [ -t 0 ] && [ -t 1 ]; then
  mkdir -p "$build/demo"
  [ -e "$build/demo/MAIN.SQZ" ] || cp examples/demo/MAIN.SQZ "$build/demo/MAIN.SQZ"
  cd "$build/demo"
  exec "$build/designer/tessora" MAIN.SQZ
fi
exec "$build/tools/sqztool/sqztool" ansi examples/demo/MAIN.SQZ
