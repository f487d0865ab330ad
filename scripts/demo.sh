#!/usr/bin/env bash
# Builds the kit and runs the main job on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
exec build/tools/sqztool/sqztool ansi examples/demo/MAIN.SQZ
