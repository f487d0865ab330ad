#!/usr/bin/env bash
# Draws the pictures the README shows with sqztool png: the demo library's
# screens, and the designer at work on the demo's MAIN screen (run under
# tmux, its screen captured with colours and imported with sqztool import).
# Usage: scripts/screenshots.sh [build-dir] [picture-dir]   (defaults: build, docs/pictures)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
out=${2:-docs/pictures}
mkdir -p "$out"
out=$(cd "$out" && pwd)
sqztool=$build/tools/sqztool/sqztool
for name in MAIN ABOUT HELP; do
  lower=$(printf '%s' "$name" | tr 'A-Z' 'a-z')
  "$sqztool" png examples/demo/DEMO.TXL "$name" "$out/demo-$lower.png"
done

if ! command -v tmux >/dev/null; then
  echo "screenshots.sh: no tmux, so no picture of the designer (scripts/deps.sh installs it)" >&2
  exit 0
fi
work=$(mktemp -d)
socket="zynex-shots-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp examples/demo/MAIN.SQZ "$work/MAIN.SQZ"
cd "$work"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -e TERM=xterm-256color "$build/designer/tessora MAIN.SQZ"
# The designer is up once its status line shows.
for _ in $(seq 100); do
  tmux -L "$socket" capture-pane -e -N -p > screen.txt 2>/dev/null || true
  grep -q "F1=Help" screen.txt && [ "$(grep -c '' screen.txt)" -ge 25 ] && break
  sleep 0.1
done
grep -q "F1=Help" screen.txt || { echo "screenshots.sh: the designer did not start under tmux" >&2; exit 1; }
sleep 0.3
tmux -L "$socket" capture-pane -e -N -p > screen.txt
"$sqztool" import screen.txt -o DESIGNER.SQZ
"$sqztool" png DESIGNER.SQZ "$out/designer.png"
