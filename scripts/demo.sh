#!/usr/bin/env bash
# Builds the kit and runs the main job on the bundled example: the designer
# tessora opens examples/demo/MAIN.SQZ. Without a terminal it prints the
# screen instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
if [ -t 0 ] && [ -t 1 ]; then
  exec build/designer/tessora examples/demo/MAIN.SQZ
fi
exec build/tools/sqztool/sqztool ansi examples/demo/MAIN.SQZ
