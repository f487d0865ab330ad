"""Prints a DBF file as dbfread reads it, one line per record, for comparison.

    FIELDS NAME:TYPE:LENGTH:DECIMALS ...
    [*] NAME=value|AGE=value|...      (* for deleted records, in file order)

Values: text as is, numbers with repr(), dates in ISO form, logicals True or
False or None, memo texts with their line ends shown as \\n. Text is read in
the file's code page (code page 437 when its language driver byte is 0). Any
complaint of dbfread ends the script with status 1.
"""
import sys
import warnings

import dbfread

from peer_view import language_driver, show

warnings.simplefilter('error')  # a warning from dbfread counts as a complaint


def main():
    # The file's code page by its language driver byte; 437 when it has none.
    table = dbfread.DBF(sys.argv[1], encoding='cp437' if language_driver(sys.argv[1]) == 0 else None, char_decode_errors='strict',
                        ignore_missing_memofile=False, load=True)
    print('FIELDS ' + ' '.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count)
                               for f in table.fields))
    head = table.header
    print('COUNT %d' % head.numrecords)
    if len(table.records) + len(table.deleted) != head.numrecords:
        raise ValueError('header count %d, records read %d' %
                         (head.numrecords, len(table.records) + len(table.deleted)))
    # dbfread keeps live and deleted records apart; the flags give file order.
    with open(sys.argv[1], 'rb') as f:
        data = f.read()
    live, gone = iter(table.records), iter(table.deleted)
    for i in range(head.numrecords):
        deleted = data[head.headerlen + i * head.recordlen] == ord('*')
        rec = next(gone) if deleted else next(live)
        print(('* ' if deleted else '  ') + '|'.join('%s=%s' % (k, show(v)) for k, v in rec.items()))
    end = head.headerlen + head.numrecords * head.recordlen
    if data[end:] != b'\x1a':
        raise ValueError('file does not end with one 1Ah after the records: %r' % data[end:end + 8])


try:
    main()
except Exception as e:  # any failure to read is a complaint
    print('dbfread: %s: %s' % (type(e).__name__, e), file=sys.stderr)
    sys.exit(1)
