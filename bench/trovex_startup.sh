#!/usr/bin/env bash
# Start-up of trovex under an 80x25 pseudo-terminal against dialog, with
# /bin/true as the floor, all programs run interleaved (one of each in turn)
# and medians reported:
#  - a pop without a menu (`trovex ABOUT DEMO`) against `dialog --infobox`,
#    start to exit;
#  - a menu, start to menu-ready, then Enter to exit (no program waits for an
#    Esc), against `dialog --menu` with ESCDELAY=0;
#  - the bytes trovex writes for the pop against the size of its frame as
#    text (glyph bytes plus one SGR per attribute change), and against a
#    strict lower bound: the fewest bytes any program could send an xterm to
#    show it on the blank screen of a new terminal (see byte_floor below).
# Each run is timed by bench/pty_run from its own fork, so the figures hold
# the programs and not the start of a child of this script's interpreter.
#
# Usage: bench/trovex_startup.sh [build-dir] [runs]
# Needs a built trovex, txltool and sqztool; installs Debian's dialog when it
# is missing and apt-get can.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
runs=${2:-30}
trovex="$build/popper/trovex"
for tool in "$trovex" "$build/tools/txltool/txltool" "$build/tools/sqztool/sqztool" "$build/bench/pty_run"; do
  [ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 1; }
done
if ! command -v dialog >/dev/null; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y -qq dialog >/dev/null 2>&1 || true
  elif command -v sudo >/dev/null; then sudo -n apt-get install -y -qq dialog >/dev/null 2>&1 || true
  fi
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
demo="$PWD/examples/demo/DEMO.TXL"
"$build/tools/txltool/txltool" extract "$demo" ABOUT "$work/about.sqz" >/dev/null
"$build/tools/sqztool/sqztool" dump "$work/about.sqz" >"$work/about.json"
cp "$demo" "$work/DEMO.TXL"

exec python3 - "$trovex" "$work" "$runs" "$demo" "$build/bench/pty_run" <<'PY'
import json, os, shutil, statistics, struct, subprocess, sys

trovex, work, runs, demo, pty_run = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]

# A 25-line full screen with a menu of Open, Save, Print and Quit (rows 6-9,
# columns 30-50).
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

# The floor of the ABOUT pop: its frame is the sub-screen on a blank display
# (video memory starts as zeros: blanks in black).
about = json.load(open(os.path.join(work, "about.json")))
frame = [[(0x20, 0x00) for _ in range(80)] for _ in range(25)]
for r, row in enumerate(about["cells"]):
    raw = bytes.fromhex(row)
    for c in range(len(raw) // 2):
        frame[about["top"] - 1 + r][about["left"] - 1 + c] = (raw[2 * c], raw[2 * c + 1])
def glyph_bytes(ch):
    return 1 if ch == 0 else 3 if ch < 32 or ch == 127 else len(bytes([ch]).decode("cp437").encode("utf-8"))
def ansi(dos):
    return (dos & 0x0A) | ((dos & 1) << 2) | ((dos & 4) >> 2)
def colours(attr):
    fg = ansi(attr & 15)
    return (90 if fg > 7 else 30) + (fg & 7), 40 + ansi((attr >> 4) & 7)
def csi(params, final):
    return 2 + len(params) + len(final)
def count(n):  # a CSI count parameter: none for 1
    return str(n) if n > 1 else ""

def byte_floor(frame):
    """A lower bound on the bytes any program must send an xterm, through
    the capabilities of its terminfo entry, to show `frame` on the blank
    screen of a new terminal (taken as blanks in black, the cursor at the
    top left), in whatever order it draws. Only the cells that differ from
    a blank in black count. Each row's stretch of such cells needs a cursor
    move to its start (one byte at least); each run of one glyph and one
    attribute in it costs at least the glyph and REP for the rest, or, for
    blanks, ECH or (up to the last column) EL; and each distinct colour
    state the cells need costs at least one SGR of one parameter."""
    cols = len(frame[0])
    total = 0
    states, backgrounds = set(), set()
    for r, row in enumerate(frame, 1):
        c, in_stretch = 1, False
        while c <= cols:
            ch, attr = row[c - 1]
            blank = ch in (0x00, 0x20)
            if blank and attr & 0x70 == 0:
                c, in_stretch = c + 1, False
                continue
            n = 1
            while c + n <= cols and row[c + n - 1] == (ch, attr):
                n += 1
            if not in_stretch and (r, c) != (1, 1):
                total += 1
            fg, bg = colours(attr)
            if blank:
                backgrounds.add(bg)
                cost = min(1 + min(n - 1, csi(count(n - 1), "b")) if n > 1 else 1, csi(count(n), "X"))
                if c + n - 1 == cols:
                    cost = min(cost, csi("", "K"))
            else:
                states.add((fg, bg))
                g = glyph_bytes(ch)
                cost = g + (min((n - 1) * g, csi(count(n - 1), "b")) if n > 1 else 0)
            total += cost
            c, in_stretch = c + n, True
    # A blank needs only its background: a state some glyph needs may serve.
    needed = len(states) + len(backgrounds - {bg for _, bg in states})
    return total + needed * csi("0", "m")
floor = byte_floor(frame)

def frame_size(frame):
    """The size of the frame as text: the UTF-8 bytes of every glyph plus one
    full SGR per attribute change along the rows, the measure the byte goal
    is set against."""
    total, last = 0, None
    for row in frame:
        for ch, attr in row:
            total += glyph_bytes(ch)
            if attr != last:
                fg, bg = colours(attr)
                total += len(f"\x1b[{fg};{bg}m")
                last = attr
    return total
size_of_frame = frame_size(frame)

def run(argv, ready=None, env=None):
    """Runs argv through pty_run, which times it from its own fork: when ready
    text shows and output pauses, it sends Enter. Returns (seconds from start
    to exit, bytes written, seconds from start to the last output before
    Enter: menu-ready)."""
    cmd = [pty_run, "--cwd", work]
    for k, v in (env or {}).items():
        cmd += ["--env", f"{k}={v}"]
    if ready is not None:
        cmd += ["--ready", ready]
    fields = subprocess.run(cmd + ["--"] + argv, capture_output=True, text=True).stdout.split()
    return float(fields[0]), int(fields[1]), float(fields[2])

menu = ["dialog", "--menu", "TROVEX START-UP", "12", "40", "4", "1", "Open", "2", "Save", "3", "Print", "4", "Quit"]
cases = [
    ("/bin/true", ["/bin/true"], None, None),
    ("trovex ABOUT DEMO", [trovex, "ABOUT", "DEMO"], None, None),
    ("trovex menu", [trovex, "MAIN"], "Quit", None),
]
have_dialog = shutil.which("dialog") is not None
if have_dialog:
    cases.append(("dialog --infobox", ["dialog", "--infobox", "About this demo", "8", "42"], None, None))
    cases.append(("dialog --menu", menu, "Quit", {"ESCDELAY": "0"}))
else:
    print("(dialog is not installed and could not be: its ratios are skipped)")

samples = {name: [] for name, *_ in cases}
debug = os.environ.get("BENCH_DEBUG")
for _ in range(runs):
    for name, argv, ready, env in cases:
        samples[name].append(run(argv, ready, env))
        if debug: print(name, samples[name][-1])
med = {name: statistics.median(t for t, _, _ in s) for name, s in samples.items()}
size = {name: statistics.median(n for _, n, _ in s) for name, s in samples.items()}
ready = {name: statistics.median(r for _, _, r in s) for name, s in samples.items()}

print(f"{runs} interleaved runs each under an 80x25 pseudo-terminal, medians:")
print(f"  {'program':20} {'start-exit':>10} {'menu-ready':>10} {'bytes':>6}")
for name in samples:
    print(f"  {name:20} {med[name] * 1000:7.2f} ms {ready[name] * 1000:7.2f} ms {int(size[name]):6d}")
print()
true_ms = med["/bin/true"] * 1000
pop_ms = med["trovex ABOUT DEMO"] * 1000
print(f"trovex ABOUT DEMO - /bin/true: {pop_ms - true_ms:.2f} ms (goal <= 0.15)")
if have_dialog:
    print(f"trovex ABOUT DEMO / dialog --infobox: {med['trovex ABOUT DEMO'] / med['dialog --infobox']:.2f} (goal <= 0.7)")
    print(f"trovex menu / dialog --menu (ESCDELAY=0), start to menu-ready: "
          f"{ready['trovex menu'] / ready['dialog --menu']:.2f} (goal <= 0.7); "
          f"start to exit after Enter: {med['trovex menu'] / med['dialog --menu']:.2f}")
pop_bytes = size['trovex ABOUT DEMO']
print(f"trovex ABOUT DEMO bytes / frame size (glyphs + one SGR per attribute change): "
      f"{int(pop_bytes)} / {size_of_frame} = {pop_bytes / size_of_frame:.2f} (goal <= 1.1)")
print(f"trovex ABOUT DEMO bytes / strict lower bound: {int(pop_bytes)} / {floor} = {pop_bytes / floor:.2f}")
PY
