#!/usr/bin/env python3
"""Writes the demo screens as JSON for `sqztool build`, and builds the SQZ
files when given the sqztool program:

    python3 examples/demo/make_demo.py [path/to/sqztool]

MAIN    25-line main menu: a box with a title and four choices in a menu area
HELP    sub-screen with help text
ABOUT   sub-screen with one input field
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Code page 437 line characters.
DOUBLE = dict(tl=0xC9, tr=0xBB, bl=0xC8, br=0xBC, h=0xCD, v=0xBA)
SINGLE = dict(tl=0xDA, tr=0xBF, bl=0xC0, br=0xD9, h=0xC4, v=0xB3)
SHADE = 0xB0


class Screen:
    """Cells of an 80-column screen, 1-based like the display."""

    def __init__(self, rows, ch=0x20, attr=0x07):
        self.rows = rows
        self.cells = [[(ch, attr) for _ in range(80)] for _ in range(rows)]

    def put(self, col, row, ch, attr):
        self.cells[row - 1][col - 1] = (ch, attr)

    def text(self, col, row, s, attr):
        for i, c in enumerate(s.encode("cp437")):
            self.put(col + i, row, c, attr)

    def centre(self, left, right, row, s, attr):
        self.text(left + (right - left + 1 - len(s)) // 2, row, s, attr)

    def fill(self, left, top, right, bottom, ch, attr):
        for r in range(top, bottom + 1):
            for c in range(left, right + 1):
                self.put(c, r, ch, attr)

    def box(self, left, top, right, bottom, lines, attr, fill_attr=None):
        if fill_attr is not None:
            self.fill(left, top, right, bottom, 0x20, fill_attr)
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

    def shadow(self, left, top, right, bottom):
        """Darkens the cells right of and below a box, keeping their characters."""
        for r in range(top + 1, bottom + 2):
            for c in (right + 1, right + 2):
                if r <= self.rows and c <= 80:
                    self.put(c, r, self.cells[r - 1][c - 1][0], 0x08)
        if bottom + 1 <= self.rows:
            for c in range(left + 2, min(right, 78) + 3):
                self.put(c, bottom + 1, self.cells[bottom][c - 1][0], 0x08)

    def choice(self, col, row, word, trigger, attr, hot_attr):
        """A menu choice: its trigger letter in a colour of its own."""
        self.text(col, row, word, attr)
        self.put(col + trigger, row, ord(word[trigger]), hot_attr)

    def rows_hex(self, left, top, right, bottom):
        return ["".join("%02x%02x" % self.cells[r - 1][c - 1] for c in range(left, right + 1))
                for r in range(top, bottom + 1)]


def image(screen, left, top, right, bottom, type_, lines=25, **extra):
    doc = dict(version=4, type=type_, top=top, left=left, bottom=bottom, right=right,
               border=extra.pop("border", 0), bright=extra.pop("bright", 0),
               bar=extra.pop("bar", 0x70), lines=lines, menu=extra.pop("menu", None),
               cells=screen.rows_hex(left, top, right, bottom), fields=extra.pop("fields", []))
    assert not extra, extra
    return doc


def main_screen():
    s = Screen(25, SHADE, 0x19)
    s.fill(1, 1, 80, 1, 0x20, 0x70)
    s.centre(1, 80, 1, "ZYNEX Screen Kit Demo", 0x70)
    s.fill(1, 25, 80, 25, 0x20, 0x30)
    s.text(2, 25, "\x18\x19 Move   Enter Select   Letter Choose   Esc Leave", 0x30)
    s.box(22, 5, 59, 19, DOUBLE, 0x1F, fill_attr=0x17)
    s.shadow(22, 5, 59, 19)
    s.centre(23, 58, 7, "Main Menu", 0x1E)
    s.box(29, 9, 52, 14, SINGLE, 0x13)
    # Four vertical choices; the trigger letter of each is yellow. "eXit"
    # shows how a letter other than the first becomes the trigger.
    s.choice(32, 10, "Design a screen", 0, 0x17, 0x1E)
    s.choice(32, 11, "Library of screens", 0, 0x17, 0x1E)
    s.choice(32, 12, "Help", 0, 0x17, 0x1E)
    s.choice(32, 13, "eXit", 1, 0x17, 0x1E)
    s.centre(23, 58, 16, "Use the arrow keys and Enter,", 0x17)
    s.centre(23, 58, 17, "or press a yellow letter.", 0x17)
    menu = dict(top=10, left=30, bottom=13, right=51)
    return image(s, 1, 1, 80, 25, 2, border=1, bar=0x2F, menu=menu)


def help_screen():
    s = Screen(25)
    left, top, right, bottom = 14, 5, 66, 18
    s.box(left, top, right, bottom, SINGLE, 0x70, fill_attr=0x70)
    s.centre(left, right, top, " Help ", 0x74)
    lines = [
        "A screen is popped from an SQZ file and its menu",
        "runs over the screen's own text: the light bar",
        "marks the current choice.",
        "",
        "  \x18 \x19      move the bar (it wraps around)",
        "  Enter    select the choice under the bar",
        "  letter   select the choice it triggers",
        "  Esc      leave without a choice",
        "",
    ]
    for i, line in enumerate(lines):
        s.text(left + 2, top + 2 + i, line, 0x70)
    s.centre(left, right, bottom - 1, "Press any key", 0x7F)
    return image(s, left, top, right, bottom, 0)


def about_screen():
    s = Screen(25)
    left, top, right, bottom = 20, 8, 61, 15
    s.box(left, top, right, bottom, DOUBLE, 0x4F, fill_attr=0x4F)
    s.centre(left, right, top, " About ", 0x4E)
    s.centre(left, right, top + 2, "ZYNEX screen kit", 0x4F)
    s.text(left + 3, top + 4, "Your name:", 0x4F)
    s.fill(left + 14, top + 4, left + 33, top + 4, 0xB0, 0x1F)
    field = dict(col=left + 14, row=top + 4, alias="", name="USERNAME", picture="@!", get=1,
                 fg=15, bg=1, length=20, type="C", decimals=0, no_edit=0, blank=1, required=0,
                 lower="", upper="", valid="", when="", reserved="")
    return image(s, left, top, right, bottom, 0, fields=[field])


def main():
    docs = {"MAIN": main_screen(), "HELP": help_screen(), "ABOUT": about_screen()}
    tool = sys.argv[1] if len(sys.argv) > 1 else None
    for name, doc in docs.items():
        path = os.path.join(HERE, name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, indent=2)
            f.write("\n")
        if tool:
            subprocess.run([tool, "build", path, os.path.join(HERE, name + ".SQZ")], check=True)


if __name__ == "__main__":
    main()
