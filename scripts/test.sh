#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/test.sh [build-dir] [extra cmake args...]
# ZYNEX_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${1:-build}; shift || true
cmake -S . -B "$build" -G Ninja "$@" >/dev/null
jobs=${ZYNEX_JOBS:-$(nproc)}
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
