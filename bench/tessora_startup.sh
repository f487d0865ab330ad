#!/usr/bin/env bash
# Start-up and keystroke cost of tessora under a pseudo-terminal: time from
# start to the first keystroke accepted (opening screen skipped by the
# configuration) against /bin/true in the same run, and the bytes one cursor
# move sends to the terminal against a full 80x25 frame.
#
# Usage: bench/tessora_startup.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-20}
tessora="$build/designer/tessora"
[ -x "$tessora" ] || { echo "no $tessora: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

exec python3 - "$tessora" "$work" "$runs" <<'PY'
import fcntl, os, pty, select, statistics, struct, sys, termios, time

tessora, work, runs = os.path.abspath(sys.argv[1]), sys.argv[2], int(sys.argv[3])

# The settings area with the opening screen switched off, in the user's
# settings file the designer reads at start-up.
area = bytearray(121)
area[0] = 13
area[1:14] = b"@Patch-Point@"
defaults = {30: 1, 33: 1, 35: 1, 36: 5, 37: ord("D"), 38: 174, 39: 175, 40: 1, 41: 7, 43: 1, 44: 2,
            45: ord("S"), 46: 2, 47: 1, 48: 176, 49: 0, 51: 7, 52: 1, 53: 8, 108: 1, 109: 1}
for k, v in defaults.items():
    area[k] = v
tqt = b"LISTGETS.TQT"
area[54] = len(tqt)
area[55:55 + len(tqt)] = tqt
os.makedirs(os.path.join(work, "config", "tessora"))
with open(os.path.join(work, "config", "tessora", "tessora.cfg"), "wb") as f:
    f.write(area)

def spawn(argv):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.environ["TERM"] = "xterm-256color"
        os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
        os.environ["ZYNEX_IAA"] = os.path.join(work, "iaa")
        os.chdir(work)
        os.execvp(argv[0], argv)
    return pid, fd

def read_until(fd, needle, out, limit=10.0):
    t0 = time.perf_counter()
    while needle not in out and time.perf_counter() - t0 < limit:
        r, _, _ = select.select([fd], [], [], 0.5)
        if r:
            try:
                data = os.read(fd, 65536)
            except OSError:
                break
            if not data:
                break
            out += data
    return out

def quiet(fd, settle=0.03, first=0.0):
    """Reads until nothing arrives for `settle` seconds (waiting up to `first`
    seconds for the first bytes); returns the bytes."""
    out = b""
    while True:
        r, _, _ = select.select([fd], [], [], max(settle, first) if not out else settle)
        if not r:
            return out
        try:
            data = os.read(fd, 65536)
        except OSError:
            return out
        if not data:
            return out
        out += data

def finish(pid, fd):
    while True:
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    os.waitpid(pid, 0)
    os.close(fd)

def run_true():
    t0 = time.perf_counter()
    pid, fd = spawn(["/bin/true"])
    finish(pid, fd)
    return time.perf_counter() - t0

def run_tessora(moves):
    """Start until the first key is accepted: F1 is sent at once and the help
    page answering it marks the moment. Then cursor moves, then Alt-X."""
    t0 = time.perf_counter()
    pid, fd = spawn([tessora])
    os.write(fd, b"\x1bOP")
    out = read_until(fd, b"HELP", b"")
    ready = time.perf_counter() - t0
    if b"HELP" not in out:
        sys.exit("tessora did not answer F1: " + out.decode("utf-8", "replace")[-300:])
    quiet(fd)
    os.write(fd, b"\x1b")          # leave help
    time.sleep(0.06)               # a lone Esc needs its delay
    quiet(fd)
    sizes = []
    for i in range(moves):
        os.write(fd, b"\x1b[C" if i % 2 == 0 else b"\x1b[B")
        sizes.append(len(quiet(fd, 0.05, first=1.0)))
    frame = len(out)
    os.write(fd, b"\x1bx")
    finish(pid, fd)
    return ready, sizes, frame

base = statistics.median(run_true() for _ in range(runs))
samples = [run_tessora(10) for _ in range(runs)]
ready = statistics.median(s[0] for s in samples)
moves = [b for s in samples for b in s[1]]
frame = statistics.median(s[2] for s in samples)
print(f"{runs} runs under an 80x25 pseudo-terminal, medians:")
print(f"  /bin/true start to exit          {base * 1000:8.1f} ms")
print(f"  tessora start to first key       {ready * 1000:8.1f} ms   ratio to /bin/true {ready / base:6.1f}")
print(f"  bytes per cursor move            {statistics.median(moves):8.0f}      "
      f"ratio to the first frame ({frame:.0f} bytes) {statistics.median(moves) / frame:6.3f}")
PY
