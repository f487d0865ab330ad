"""Writes PEERS.DBF (with PEERS.DBT) into the directory given, using python3-dbf.

Fields: NAME C(12), AGE N(3,0), PAY N(9,2), RATE F(10,3), BORN D, OK L, NOTE M.
Record 2 and record 4 are deleted.
"""
import os
import sys

import dbf

out = os.path.join(sys.argv[1], 'PEERS.DBF')
table = dbf.Table(out, 'NAME C(12); AGE N(3,0); PAY N(9,2); RATE F(10,3); BORN D; OK L; NOTE M',
                  dbf_type='db3', codepage='cp437')
table.open(mode=dbf.READ_WRITE)
rows = [
    ('M\u00fcller', 42, 1234.5, 3.25, dbf.Date(1999, 12, 31), True, 'line one\r\nline two'),
    ('Deleted one', 7, -0.75, 0.125, dbf.Date(2024, 2, 29), False, 'gone'),
    ('Smith', 0, 0, -12.5, None, False, ''),
    ('Also gone', 99, 99.99, 1, dbf.Date(2000, 1, 1), True, 'x'),
    ('Long memo', 5, 5, 5, dbf.Date(1976, 7, 4), None, '\r\n'.join('memo line %d' % i for i in range(60))),
]
for row in rows:
    table.append(row)
for n in (1, 3):
    dbf.delete(table[n])
table.close()
