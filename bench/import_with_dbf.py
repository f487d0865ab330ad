"""Loads a CSV file (argument 2, header NAME,CITY,AGE,PAY,BORN,OK with ISO
dates) into a new DBF file (argument 1) with python3-dbf, as a script using
that library would: one append per row. The peer of `dbftool import` in
dataio_bench."""
import csv
import datetime
import sys

import dbf

table = dbf.Table(sys.argv[1], 'NAME C(20); CITY C(15); AGE N(3,0); PAY N(10,2); BORN D; OK L',
                  dbf_type='db3', codepage='cp437')
table.open(mode=dbf.READ_WRITE)
with open(sys.argv[2], newline='', encoding='utf-8') as f:
    rows = csv.reader(f)
    next(rows)
    for name, city, age, pay, born, ok in rows:
        table.append((name, city, int(age), float(pay), datetime.date.fromisoformat(born), ok == 'T'))
table.close()
