#!/usr/bin/env python3
"""Writes the JSON descriptions of the library manager's own screens, from
which the build makes its linked help library (sqztool build, txltool add):

    python3 libmanager/help/make_help.py

PELLORA   main screen with its menu: open, create, exit
PELLORA2  library information (the program writes the figures)
VIEWOPTN  options menu of the browser, nine choices
VIEWFLOW  browser keys; VIEWHELP the options explained (shown after it)
NEWHELP   what a library is, shown from the main menu with F1
CREATE    backdrop of Create Library
VIEWNONE  shown for a library without screens
VIEWMSG1  backdrop while screens are appended; VIEWMSG2 while packing
ERROR     backdrop of the fatal-error panel
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "examples", "demo"))
from make_demo import DOUBLE, SINGLE, Screen, image  # noqa: E402

BLUE = 0x1F
TEXT = 0x17
HOT = 0x1E
TITLE = 0x70


def backdrop(title):
    s = Screen(25, 0xB0, 0x19)
    s.fill(1, 1, 80, 1, 0x20, TITLE)
    s.centre(1, 80, 1, title, TITLE)
    s.fill(1, 25, 80, 25, 0x20, 0x30)
    s.text(2, 25, "PELLORA  Screen Library Manager", 0x30)
    return s


def full(s, **extra):
    return image(s, 1, 1, 80, 25, 2, border=1, **extra)


def menu_box(s, left, top, width, title, choices):
    """A framed vertical menu; each choice is (text, index of its trigger)."""
    right, bottom = left + width + 3, top + len(choices) + 1
    s.box(left, top, right, bottom, DOUBLE, BLUE, fill_attr=TEXT)
    s.centre(left, right, top, " %s " % title, HOT)
    for i, (word, trigger) in enumerate(choices):
        s.choice(left + 2, top + 1 + i, word, trigger, TEXT, HOT)
    return dict(top=top + 1, left=left + 1, bottom=bottom - 1, right=right - 1)


def pellora():
    s = backdrop("PELLORA  Screen Library Manager")
    menu = menu_box(s, 28, 9, 22, "Main Menu", [
        ("Open a library", 0), ("Create a library", 0), ("Exit", 0)])
    s.centre(1, 80, 16, "Arrow keys and Enter, or the yellow letter", 0x1B)
    s.centre(1, 80, 17, "F1 tells what a screen library is", 0x1B)
    return full(s, bar=0x2F, menu=menu)


def pellora2():
    s = backdrop("Library Information")
    s.box(4, 3, 77, 11, DOUBLE, BLUE, fill_attr=BLUE)
    s.centre(1, 80, 24, "Space marks or unmarks a screen, Enter keeps the marks, Esc leaves", 0x1B)
    return full(s)


def viewoptn():
    s = Screen(25)
    choices = [("Rename this screen", 0), ("Extract marked screens", 0), ("Append screens", 0),
               ("Pack: remove marked screens", 0), ("List of names to a file", 0),
               ("Text files of screens", 0), ("Change directory", 0),
               ("Status line on top or bottom", 0), ("Designer: run Tessora", 0)]
    left, top = 24, 6
    menu = menu_box(s, left, top, 30, "Options", choices)
    return image(s, left, top, left + 33, top + len(choices) + 1, 0, bar=0x2F, menu=menu)


def text_box(title, lines, left=10, top=4, attr=0x70, frame=SINGLE):
    s = Screen(25)
    width = max(len(line) for line in lines) + 4
    right, bottom = left + width - 1, top + len(lines) + 3
    s.box(left, top, right, bottom, frame, attr, fill_attr=attr)
    s.centre(left, right, top, " %s " % title, attr)
    for i, line in enumerate(lines):
        s.text(left + 2, top + 2 + i, line, attr)
    return image(s, left, top, right, bottom, 0)


def viewflow():
    return text_box("Browser keys", [
        "Down, Enter  next screen         Up        previous screen",
        "Home, End    first, last         PgUp/PgDn five back or on",
        "M, Space     mark or unmark      L         library information",
        "E            extract             U         update in Tessora",
        "O            options menu        C         alternative order",
        "T            top line on/off     S         command shell",
        "H, ?, /      this help           Esc, X    leave the browser",
        "",
        "A click on a word of the top line acts as its key; a click",
        "anywhere else shows the next screen.      Press any key...",
    ], left=9, top=5)


def viewhelp():
    return text_box("Options", [
        "Rename      gives the current screen a new name",
        "Extract     writes screens out as SQZ files",
        "Append      adds SQZ files (a screen of the same name is replaced)",
        "Pack        removes the marked screens",
        "List        writes the screen names to a text file",
        "Text files  writes each screen's text, 80 characters a row",
        "Designer    runs Tessora and offers the screen it saved",
        "",
        "Press any key...",
    ], left=7, top=6)


def newhelp():
    return text_box("Screen libraries", [
        "A library holds up to 100 SQZ screens under their names.",
        "Open one to look through its screens, or create one from",
        "the SQZ files of a directory.  Programs pop its screens",
        "by name (trovex SCREEN LIBRARY).",
        "",
        "Press any key...",
    ], left=11, top=7)


def create():
    s = backdrop("Create Library")
    s.box(10, 4, 71, 8, DOUBLE, BLUE, fill_attr=BLUE)
    s.centre(10, 71, 4, " Create Library ", HOT)
    s.centre(10, 71, 6, "Choose a directory, mark its screens, name the library", BLUE)
    return full(s)


def viewnone():
    return text_box("Empty library", [
        "This library holds no screens yet.",
        "O opens the options: Append adds SQZ files.",
    ], left=20, top=9, attr=0x1F, frame=DOUBLE)


def viewmsg(title, line):
    return text_box(title, [line], left=20, top=3, attr=0x30)


def error():
    s = Screen(25, 0x20, 0x07)
    s.box(18, 8, 62, 17, DOUBLE, 0x4E, fill_attr=0x4E)
    return full(s)


def main():
    docs = {
        "PELLORA": pellora(), "PELLORA2": pellora2(), "VIEWOPTN": viewoptn(), "VIEWFLOW": viewflow(),
        "VIEWHELP": viewhelp(), "NEWHELP": newhelp(), "CREATE": create(), "VIEWNONE": viewnone(),
        "VIEWMSG1": viewmsg("Appending", "Screens are being added to the library."),
        "VIEWMSG2": viewmsg("Packing", "Marked screens are being removed."),
        "ERROR": error(),
    }
    for name, doc in docs.items():
        with open(os.path.join(HERE, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(doc, f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()
