#!/usr/bin/env bash
# Builds the kit and runs the main job on the bundled example: the demo menu
# script, which pops the main menu of examples/demo/DEMO.TXL with trovex and
# branches on the chosen item. Without a terminal it prints the screen instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
if [ -t 0 ] && [ -t 1 ]; then
  exec sh examples/demo/menu.sh
fi
exec build/tools/sqztool/sqztool ansi examples/demo/MAIN.SQZ
