#!/usr/bin/env python3
"""Writes the designer's opening screen (colour and monochrome variants) as
JSON for `sqztool build`, and builds the SQZ files when given sqztool:

    python3 designer/core/screens/make_screens.py [path/to/sqztool]

The SQZ files are compiled into the program (see designer/CMakeLists.txt).
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

DOUBLE = dict(tl=0xC9, tr=0xBB, bl=0xC8, br=0xBC, h=0xCD, v=0xBA)
SINGLE = dict(tl=0xDA, tr=0xBF, bl=0xC0, br=0xD9, h=0xC4, v=0xB3)

# Big letters, five rows each, drawn with full blocks.
LETTERS = {
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  "],
    "E": ["#####", "#    ", "#### ", "#    ", "#####"],
    "S": [" ####", "#    ", " ### ", "    #", "#### "],
    "O": [" ### ", "#   #", "#   #", "#   #", " ### "],
    "R": ["#### ", "#   #", "#### ", "#  # ", "#   #"],
    "A": [" ### ", "#   #", "#####", "#   #", "#   #"],
}


class Screen:
    def __init__(self, rows=25, ch=0x20, attr=0x07):
        self.cells = [[(ch, attr) for _ in range(80)] for _ in range(rows)]

    def put(self, col, row, ch, attr):
        self.cells[row - 1][col - 1] = (ch, attr)

    def text(self, col, row, s, attr):
        for i, c in enumerate(s.encode("cp437")):
            self.put(col + i, row, c, attr)

    def centre(self, row, s, attr):
        self.text(1 + (80 - len(s.encode("cp437"))) // 2, row, s, attr)

    def fill(self, left, top, right, bottom, ch, attr):
        for r in range(top, bottom + 1):
            for c in range(left, right + 1):
                self.put(c, r, ch, attr)

    def box(self, left, top, right, bottom, lines, attr):
        for c in range(left + 1, right):
            self.put(c, top, lines["h"], attr)
            self.put(c, bottom, lines["h"], attr)
        for r in range(top + 1, bottom):
            self.put(left, r, lines["v"], attr)
            self.put(right, r, lines["v"], attr)
        self.put(left, top, lines["tl"], attr)
        self.put(right, top, lines["tr"], attr)
        self.put(left, bottom, lines["bl"], attr)
        self.put(right, bottom, lines["br"], attr)

    def banner(self, word, col, row, attr, shade_attr):
        for i, letter in enumerate(word):
            for r, line in enumerate(LETTERS[letter]):
                for c, mark in enumerate(line):
                    if mark == "#":
                        self.put(col + i * 7 + c, row + r, 0xDB, attr)
            # Underline each letter with a thin bar in the shade colour.
            for c in range(5):
                self.put(col + i * 7 + c, row + 5, 0xDF, shade_attr)

    def doc(self):
        return dict(version=4, type=2, top=1, left=1, bottom=25, right=80, border=0, bright=0,
                    bar=0x70, lines=25, menu=None,
                    cells=["".join("%02x%02x" % cell for cell in row) for row in self.cells],
                    fields=[])


def opening(mono):
    # Attributes: background, frame, banner, banner shade, text, highlight.
    if mono:
        bg, frame, big, shade, text, hi = 0x07, 0x0F, 0x0F, 0x07, 0x07, 0x70
    else:
        bg, frame, big, shade, text, hi = 0x17, 0x1B, 0x1E, 0x18, 0x1F, 0x3F
    s = Screen(25, 0x20, bg)
    s.fill(1, 1, 80, 25, 0xB0, 0x10 if not mono else 0x08)
    s.fill(6, 3, 75, 22, 0x20, bg)
    s.box(6, 3, 75, 22, DOUBLE, frame)
    s.box(8, 4, 73, 21, SINGLE, frame)
    s.banner("TESSORA", 17, 6, big, shade)
    s.centre(13, "The screen designer of the ZYNEX kit", text)
    s.centre(15, "Paint text screens cell by cell: boxes, lines, colours,", text)
    s.centre(16, "data fields and moving-bar menus, saved as SQZ screens.", text)
    s.fill(22, 18, 59, 18, 0x20, hi)
    s.centre(18, "F1 Help    F10 Menus    Alt-X Exit", hi)
    s.centre(20, "Press any key to start", text)
    return s.doc()


def main():
    screens = {"OPENING": opening(False), "OPENMONO": opening(True)}
    for name, doc in screens.items():
        path = os.path.join(HERE, name + ".json")
        with open(path, "w") as f:
            json.dump(doc, f, indent=2)
            f.write("\n")
        if len(sys.argv) > 1:
            subprocess.run([sys.argv[1], "build", path, os.path.join(HERE, name + ".SQZ")], check=True)


if __name__ == "__main__":
    main()
