#!/usr/bin/env python3
"""Writes the screens the CPPAPP.TQT tests generate programs from, as JSON,
and builds their SQZ files from it when given the sqztool program:

    python3 tests/designer/output/screens/make_screens.py [path/to/sqztool]

CUST     fields of CUST.DBF of every kind (C, N 10.2, D, L, M), a SAY field
         of the database, a when clause, a range, and a program variable
SAYS     SAY fields only
NAMES    names that are C++ keywords, repeated and program names, and a
         picture and range that a C++ string must escape
MENU     a vertical menu area whose items name the form's actions
BADNAME  a field name that cannot be a C++ name
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "examples", "demo"))
from make_demo import SINGLE, Screen, image  # noqa: E402


def field(col, row, name, type_, length, alias="", get=1, decimals=0, picture="", lower="", upper="",
          valid="", when="", required=0, fg=15, bg=1):
    return dict(col=col, row=row, alias=alias, name=name, picture=picture, get=get, fg=fg, bg=bg,
                length=length, type=type_, decimals=decimals, no_edit=0, blank=0,
                required=required, lower=lower, upper=upper, valid=valid, when=when, reserved="")


def form(title, labels, fields, menu=None, menu_items=()):
    s = Screen(25, 0x20, 0x17)
    s.fill(1, 1, 80, 1, 0x20, 0x70)
    s.centre(1, 80, 1, title, 0x70)
    for col, row, label in labels:
        s.text(col, row, label, 0x1E)
    for f in fields:
        s.fill(f["col"], f["row"], f["col"] + f["length"] - 1, f["row"], 0x15, f["fg"] + 16 * f["bg"])
    if menu:
        s.box(menu["left"] - 1, menu["top"] - 1, menu["right"] + 1, menu["bottom"] + 1, SINGLE, 0x13)
        for i, item in enumerate(menu_items):
            s.text(menu["left"] + 1, menu["top"] + i, item, 0x17)
    return image(s, 1, 1, 80, 25, 2, fields=fields, menu=menu)


def cust():
    a = "CUST"
    fields = [
        field(20, 4, "NAME", "C ", 20, alias=a),
        field(20, 6, "CITY", "C ", 15, alias=a),
        field(20, 8, "BALANCE", "N ", 10, alias=a, decimals=2, lower="-1000", upper="99999"),
        field(20, 10, "SINCE", "D ", 8, alias=a),
        field(20, 12, "ACTIVE", "L ", 1, alias=a, when="BALANCE >= 0"),
        field(20, 14, "NOTES", "M ", 4, alias=a),
        field(20, 16, "remark", "C ", 10),
        field(60, 4, "CODE", "C ", 6, alias=a, get=0, fg=14),
    ]
    labels = [(5, 4, "Name.......:"), (5, 6, "City.......:"), (5, 8, "Balance....:"), (5, 10, "Since......:"),
              (5, 12, "Active.....:"), (5, 14, "Notes......:"), (5, 16, "Remark.....:"), (50, 4, "Code:")]
    return form("Customers", labels, fields)


def says():
    a = "CUST"
    fields = [field(20, 4, "NAME", "C ", 20, alias=a, get=0), field(20, 6, "BALANCE", "N ", 10, alias=a, get=0,
                                                                      decimals=2),
              field(20, 8, "ACTIVE", "L ", 1, alias=a, get=0), field(20, 10, "NOTES", "M ", 4, alias=a, get=0)]
    return form("Customer list", [(5, 4, "Name:"), (5, 6, "Balance:"), (5, 8, "Active:"), (5, 10, "Notes:")], fields)


def names():
    fields = [
        field(20, 4, "class", "C ", 10),
        field(20, 5, "variable", "C ", 10),
        field(20, 6, "variable", "N ", 5),
        field(20, 7, "text", "C ", 5),
        field(20, 8, "zx_form", "L ", 1),
        field(20, 9, "NAME", "C ", 10, alias="PEOPLE"),
        field(20, 10, "NAME", "C ", 10, alias="PEOPLE", get=0),
        field(20, 11, "int", "I ", 4, alias="PEOPLE", when="variable_2 > 0"),
        # Quotes, a backslash and a code page 437 letter in a string literal.
        field(20, 12, "code", "C ", 6, picture='X"\\\u00e9', lower='"a', upper="z\\"),
    ]
    return form("Names", [], fields)


def menu():
    fields = [field(20, 4, "NAME", "C ", 20, alias="ITEMS"), field(20, 6, "QTY", "N ", 5, alias="ITEMS")]
    area = dict(left=60, top=4, right=74, bottom=12)
    items = ["Add", "Edit", "Delete", "Browse", "Find", "Next", "Previous", "Report", "Quit"]
    return form("Items", [(5, 4, "Name:"), (5, 6, "Quantity:")], fields, menu=area, menu_items=items)


def badname():
    return form("Bad", [], [field(20, 4, "my field", "C ", 10)])


def main():
    for name, make in (("CUST", cust), ("SAYS", says), ("NAMES", names), ("MENU", menu), ("BADNAME", badname)):
        path = os.path.join(HERE, name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(make(), f, indent=1)
            f.write("\n")
        if len(sys.argv) > 1:
            subprocess.run([sys.argv[1], "build", path, os.path.join(HERE, name + ".SQZ")], check=True)


if __name__ == "__main__":
    main()
