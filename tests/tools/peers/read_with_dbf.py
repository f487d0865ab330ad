"""Prints a DBF file as python3-dbf reads it, in the form of read_with_dbfread.py:

    FIELDS NAME:TYPE:LENGTH:DECIMALS ...
    COUNT n
    [*] NAME=value|AGE=value|...      (* for deleted records, in file order)

Values: text without trailing blanks, numbers with repr(), dates in ISO form,
logicals True or False or None, memo texts with their line ends shown as \\n
(None for none).
The code page is the file's own (its language driver byte; 437 when it is 0). Any complaint of
dbf ends the script with status 1.
"""
import sys
import warnings

import dbf

from peer_view import language_driver, show

warnings.simplefilter('error')  # a warning from dbf counts as a complaint


def shown(value, memo):
    if memo and value == '':
        return 'None'  # no memo text, as dbfread shows it
    return show(value.rstrip(' ') if isinstance(value, str) and not memo else value)


def main():
    path = sys.argv[1]
    table = dbf.Table(path, codepage='cp437') if language_driver(path) == 0 else dbf.Table(path)
    table.open(dbf.READ_ONLY)
    names = table.field_names
    infos = [table.field_info(n) for n in names]
    print('FIELDS ' + ' '.join('%s:%s:%d:%d' % (n.upper(), chr(i.field_type), i.length, i.decimal)
                               for n, i in zip(names, infos)))
    print('CODEPAGE %s' % table.codepage.name)
    print('COUNT %d' % len(table))
    for rec in table:
        print(('* ' if dbf.is_deleted(rec) else '  ') +
              '|'.join('%s=%s' % (n.upper(), shown(rec[n], chr(i.field_type) == 'M'))
                       for n, i in zip(names, infos)))
    table.close()


try:
    main()
except Exception as e:  # any failure to read is a complaint
    print('dbf: %s: %s' % (type(e).__name__, e), file=sys.stderr)
    sys.exit(1)
