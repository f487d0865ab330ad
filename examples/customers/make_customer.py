#!/usr/bin/env python3
"""Writes CUSTOMER.json, the customer form of docs/tutorial.md as tessora
would save it, and builds CUSTOMER.SQZ from it when given the sqztool program:

    python3 examples/customers/make_customer.py [path/to/sqztool]

Every field is a field of CUSTOMER.DBF (alias CUSTOMER), as Ctrl-K and the
field dialog make them: a name, a city, a balance with two decimals, the
date the customer came, whether the customer is active and a memo.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "demo"))
from make_demo import DOUBLE, Screen, image  # noqa: E402


def field(col, row, name, type_, length, decimals=0, picture="", when=""):
    return dict(col=col, row=row, alias="CUSTOMER", name=name, picture=picture, get=1, fg=15, bg=1,
                length=length, type=type_, decimals=decimals, no_edit=0, blank=0, required=0,
                lower="", upper="", valid="", when=when, reserved="")


def customer_screen():
    s = Screen(25, 0x20, 0x17)
    s.fill(1, 1, 80, 1, 0x20, 0x70)
    s.centre(1, 80, 1, "Customers", 0x70)
    s.box(8, 3, 72, 18, DOUBLE, 0x1F)
    fields = [
        field(24, 5, "NAME", "C ", 25),
        field(24, 7, "CITY", "C ", 20),
        field(24, 9, "BALANCE", "N ", 10, decimals=2),
        field(24, 11, "SINCE", "D ", 8),
        field(24, 13, "ACTIVE", "L ", 1),
        field(24, 15, "NOTES", "M ", 4),
    ]
    for row, label in zip(range(5, 16, 2), ["Name", "City", "Balance", "Customer since", "Active (Y/N)", "Notes"]):
        s.text(11, row, (label + " ").ljust(12, ".") + ":", 0x1E)
    for f in fields:
        s.fill(f["col"], f["row"], f["col"] + f["length"] - 1, f["row"], 0x15, 0x1F)
    return image(s, 1, 1, 80, 25, 2, fields=fields)


def main():
    path = os.path.join(HERE, "CUSTOMER.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(customer_screen(), f, indent=1)
        f.write("\n")
    if len(sys.argv) > 1:
        subprocess.run([sys.argv[1], "build", path, os.path.join(HERE, "CUSTOMER.SQZ")], check=True)


if __name__ == "__main__":
    main()
