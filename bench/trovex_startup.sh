#!/usr/bin/env bash
# Start-up of trovex under a pseudo-terminal: time from start to a menu ready
# for keys and from Esc to exit, against `dialog --menu`, `whiptail --menu`
# and /bin/true in the same run, plus the bytes trovex writes for its first
# 80x25 frame against the cells and attribute changes of the screen.
#
# Usage: bench/trovex_startup.sh [build-dir] [runs]
# Needs a built trovex; dialog and whiptail are measured when installed
# (apt-get install dialog whiptail).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-20}
trovex="$build/popper/trovex"
[ -x "$trovex" ] || { echo "no $trovex: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

exec python3 - "$trovex" "$work" "$runs" <<'PY'
import fcntl, os, pty, select, shutil, signal, statistics, struct, sys, termios, time

trovex, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

# A 25-line full screen: a blue background, a title and the four choices
# Open, Save, Print and Quit in a menu area (rows 6-9, columns 30-50).
cells = [[(ord(' '), 0x17) for _ in range(80)] for _ in range(25)]
def put(col, row, text, attr):
    for i, ch in enumerate(text):
        cells[row - 1][col - 1 + i] = (ord(ch), attr)
put(30, 2, "TROVEX START-UP", 0x1E)
for i, name in enumerate(["Open", "Save", "Print", "Quit"]):
    put(31, 6 + i, name, 0x1F)
flat = [c for row in cells for c in row]
stream = b""
for at in range(0, len(flat), 255):
    block = flat[at:at + 255]
    stream += struct.pack("<BB", len(block), 0) + b"".join(struct.pack("<BB", ch, a) for ch, a in block)
head = bytearray(36)
head[0], head[1] = ord("S"), 4
struct.pack_into("<HHHH", head, 2, 36, len(stream), 0, 0)
head[21], head[22], head[23], head[24], head[25] = 2, 1, 1, 25, 80
head[28:34] = bytes([6, 30, 9, 50, 1, 0x70])
head[34], head[35] = 25, 0xFF
with open(os.path.join(work, "MAIN.SQZ"), "wb") as f:
    f.write(bytes(head) + stream)
attr_changes = sum(1 for i in range(1, len(flat)) if flat[i][1] != flat[i - 1][1])

def run(argv, ready_text, esc=True, settle=0.03):
    """Start, wait until ready_text shows and output settles, send Esc, wait for exit."""
    t0 = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.environ["TERM"] = "xterm-256color"
        os.chdir(work)
        os.execvp(argv[0], argv)
    out = b""
    last = t0
    ready = None
    while True:
        r, _, _ = select.select([fd], [], [], settle)
        if r:
            try:
                data = os.read(fd, 65536)
            except OSError:
                break
            if not data:
                break
            out += data
            last = time.perf_counter()
        elif ready_text is None or ready_text in out:
            ready = last
            break
        if time.perf_counter() - t0 > 10:
            break
    first_frame = len(out)
    t_esc = time.perf_counter()
    if esc and ready is not None:
        os.write(fd, b"\x1b")
    while True:
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    _, status = os.waitpid(pid, 0)
    t_end = time.perf_counter()
    os.close(fd)
    start_ready = (ready - t0) if ready is not None else float("nan")
    return start_ready, t_end - t_esc, t_end - t0, first_frame

peers = [("/bin/true", ["/bin/true"], None, False)]
peers.append(("trovex", [trovex, "MAIN/E"], b"Quit", True))
menu = ["--menu", "TROVEX START-UP", "12", "40", "4", "1", "Open", "2", "Save", "3", "Print", "4", "Quit"]
for tool in ("dialog", "whiptail"):
    if shutil.which(tool):
        peers.append((tool, [tool] + menu, b"Quit", True))
    else:
        print(f"({tool} not installed: skipped)")

results = {}
for name, argv, text, esc in peers:
    samples = [run(argv, text, esc) for _ in range(runs)]
    med = lambda k: statistics.median(s[k] for s in samples)
    results[name] = (med(0), med(1), med(2), med(3))

base = results["/bin/true"][2]
print(f"{runs} runs each under an 80x25 pseudo-terminal, medians (total includes the 30 ms quiet wait that marks ready):")
print(f"{'program':10} {'start->ready ms':>16} {'Esc->exit ms':>13} {'total ms':>9} {'total / true':>13}")
for name, (sr, ee, tot, _) in results.items():
    sr_text = "-" if name == "/bin/true" else f"{sr * 1000:.1f}"
    ee_text = "-" if name == "/bin/true" else f"{ee * 1000:.1f}"
    print(f"{name:10} {sr_text:>16} {ee_text:>13} {tot * 1000:9.1f} {tot / base:13.1f}")
frame = results["trovex"][3]
print()
print(f"trovex first frame: {frame} bytes for {len(flat)} cells and {attr_changes} attribute changes "
      f"({frame / (len(flat) + attr_changes):.2f} bytes per cell-or-change)")
PY
