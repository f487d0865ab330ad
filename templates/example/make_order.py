#!/usr/bin/env python3
"""Writes ORDER.json, the example order form the shipped templates are shown
and tested on, and builds ORDER.SQZ from it when given the sqztool program:

    python3 templates/example/make_order.py [path/to/sqztool]

A 25-line full screen with a box, labels and one data field of each common
kind: text with a picture, a required code with a valid clause, a date, a
whole number with a range, an amount with decimals, a yes/no answer with a
when clause, and a display (SAY) field.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "examples", "demo"))
from make_demo import DOUBLE, Screen, image  # noqa: E402

def field(col, row, name, type_, length, get=1, decimals=0, picture="", lower="", upper="",
          valid="", when="", required=0, blank=0, fg=15, bg=1):
    return dict(col=col, row=row, alias="", name=name, picture=picture, get=get, fg=fg, bg=bg,
                length=length, type=type_, decimals=decimals, no_edit=0, blank=blank,
                required=required, lower=lower, upper=upper, valid=valid, when=when, reserved="")


def order_screen():
    s = Screen(25, 0x20, 0x17)
    s.fill(1, 1, 80, 1, 0x20, 0x70)
    s.centre(1, 80, 1, "Order Entry", 0x70)
    s.box(10, 4, 70, 19, DOUBLE, 0x1F)
    labels = ["Customer....:", "Order code..:", "Order date..:", "Quantity....:",
              "Unit price..:", "Gift wrap...:", "Clerk.......:"]
    for i, label in enumerate(labels):
        s.text(13, 6 + 2 * i, label, 0x1E)
    fields = [
        field(27, 6, "customer", "C ", 30, picture="@!", blank=1),
        field(27, 8, "code", "C ", 7, picture="!!-9999", valid="text[0] != 'X'", required=1),
        field(27, 10, "ordered", "D ", 8),
        field(27, 12, "quantity", "I ", 4, lower="1", upper="500"),
        field(27, 14, "price", "N ", 9, decimals=2),
        field(27, 16, "wrap", "L ", 1, when="quantity < 10"),
        field(27, 18, "clerk", "C ", 10, get=0, fg=14),
    ]
    for f in fields:
        attr = f["fg"] + 16 * f["bg"]
        s.fill(f["col"], f["row"], f["col"] + f["length"] - 1, f["row"], 0x20, attr)
    s.fill(1, 25, 80, 25, 0x20, 0x30)
    s.text(2, 25, "Enter next field   PgUp previous   Ctrl-End done", 0x30)
    return image(s, 1, 1, 80, 25, 2, fields=fields)


def main():
    path = os.path.join(HERE, "ORDER.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(order_screen(), f, indent=2)
        f.write("\n")
    if len(sys.argv) > 1:
        subprocess.run([sys.argv[1], "build", path, os.path.join(HERE, "ORDER.SQZ")], check=True)


if __name__ == "__main__":
    main()
