"""Reads `dbftool list --json` output (JSON Lines, argument 2) with Python's
json module and compares each record with dbfread's view of the DBF file
(argument 1): the same keys in the same order, numbers equal, dates as ISO
text, logicals, memo texts (dbfread keeps their CR LF line ends) and the
deletion marks. Prints the first difference and exits with status 1."""
import json
import sys

import dbfread

from peer_view import language_driver


def expected(value):
    if hasattr(value, 'isoformat'):
        return value.isoformat()
    if isinstance(value, str) and '\r\n' in value:
        value = value.replace('\r\n', '\n')
        return value[:-1] if value.endswith('\n') else value
    return value


def main():
    path = sys.argv[1]
    table = dbfread.DBF(path, encoding='cp437' if language_driver(path) == 0 else None,
                        char_decode_errors='strict', load=True)
    with open(sys.argv[2], encoding='utf-8') as f:
        lines = [json.loads(line) for line in f]
    with open(path, 'rb') as f:
        data = f.read()
    head = table.header
    live, gone = iter(table.records), iter(table.deleted)
    if len(lines) != head.numrecords:
        raise ValueError('%d JSON lines, %d records' % (len(lines), head.numrecords))
    for i, got in enumerate(lines):
        deleted = data[head.headerlen + i * head.recordlen] == ord('*')
        rec = next(gone) if deleted else next(live)
        want = {'_deleted': deleted}
        want.update((k, expected(v)) for k, v in rec.items())
        if list(got.keys()) != list(want.keys()) or got != want:
            raise ValueError('record %d: JSON %r, dbfread %r' % (i + 1, got, want))
    print('%d records alike' % len(lines))


try:
    main()
except Exception as e:
    print('%s: %s' % (type(e).__name__, e), file=sys.stderr)
    sys.exit(1)
