#!/usr/bin/env bash
# tessora --generate over screens with 1, 16 and 64 data fields, with the
# shipped LISTGETS.TQT and CPPAPP.TQT, against /bin/true in the same run:
# median wall time of whole runs (start, generation, exit). The time above
# /bin/true should grow with fields times stored lines, not faster.
#
# Usage: bench/generate_bench.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-30}
program="$build/designer/tessora"
[ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
work=$(mktemp -d /dev/shm/generate-bench-XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT

exec python3 - "$program" "$work" "$runs" "$PWD/templates" <<'PY'
import os, statistics, struct, subprocess, sys, time

program, work, runs, templates = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]

def pstr(text, size):
    raw = text.encode("cp437")[:size - 1]
    return bytes([len(raw)]) + raw + bytes(size - 1 - len(raw))

def field(i):
    col, row = 2 + (i % 4) * 19, 2 + i // 4
    rec = struct.pack("<hh", col, row) + pstr("", 11) + pstr(f"field{i:02d}", 21) + pstr("@!" if i % 2 else "", 51)
    rec += bytes([i % 3 != 0, 15, 1, 10]) + pstr("C " if i % 2 else "N ", 3) + bytes([0 if i % 2 else 2, 0, 1, i % 2])
    rec += pstr("1", 11) + pstr("99", 11) + pstr("field > 0" if i % 5 == 0 else "", 26) + pstr("", 26) + pstr("", 11)
    assert len(rec) == 183
    return rec

def screen(path, n):
    cells = [(0x20, 0x17)] * 2000
    stream = b""
    for at in range(0, len(cells), 255):
        block = cells[at:at + 255]
        stream += struct.pack("<BB", len(block), 0) + b"".join(struct.pack("<BB", c, a) for c, a in block)
    fields = b"".join(field(i) for i in range(n))
    head = bytearray(36)
    head[0], head[1] = ord("S"), 4
    struct.pack_into("<HHHH", head, 2, 36, len(stream), 36 + len(stream) if n else 0, len(fields))
    head[21:26] = bytes([2, 1, 1, 25, 80])
    head[34], head[35] = 25, 0xFF
    with open(path, "wb") as f:
        f.write(bytes(head) + stream + fields)

def timed(argv):
    samples = []
    for _ in range(runs):
        t0 = time.perf_counter()
        subprocess.run(argv, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        samples.append(time.perf_counter() - t0)
    return statistics.median(samples)

base = timed(["/bin/true"])
print(f"{runs} runs each, medians; /bin/true {base * 1000:.2f} ms")
print(f"{'template':12} {'fields':>6} {'ms':>8} {'ms above true':>14} {'ratio to true':>14}")
for tqt in ("LISTGETS.TQT", "CPPAPP.TQT"):
    for n in (1, 16, 64):
        name = f"S{n:02d}"
        screen(os.path.join(work, name + ".SQZ"), n)
        t = timed([program, "--generate", os.path.join(templates, tqt), name])
        print(f"{tqt:12} {n:6} {t * 1000:8.2f} {(t - base) * 1000:14.2f} {t / base:14.1f}")
PY
