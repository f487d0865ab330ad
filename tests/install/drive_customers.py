#!/usr/bin/env python3
"""Drives the customers example program in a pseudo-terminal as a user
would, and reads the database it wrote back with dbfread:

    drive_customers.py PROGRAM SCREEN DATA-DIR

Run 1 types a record into the empty form (the program makes CUSTOMER.DBF)
and saves it with Ctrl-W; run 2 shows it, pages on to a blank form with
PgDn and types a second one. Both records must then read back as typed.
"""
import os
import pty
import re
import select
import struct
import sys
import time

import dbfread
import fcntl
import termios

PROGRAM, SCREEN, DATA = sys.argv[1:4]
CTRL_W, ESC, ENTER, PGDN = "\x17", "\x1b", "\r", "\x1b[6~"


def run(keys):
    """Runs the program, sends each key group once the screen is quiet, and
    returns its exit status and everything it wrote, escapes removed."""
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm", ESCDELAY="25", LANG="C.UTF-8")
        os.execv(PROGRAM, [PROGRAM, "--data", DATA, SCREEN])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    out = bytearray()

    def settle(quiet=0.3, limit=10.0):
        start = last = time.time()
        while time.time() - last < quiet and time.time() - start < limit:
            ready, _, _ = select.select([fd], [], [], 0.05)
            if ready:
                try:
                    data = os.read(fd, 65536)
                except OSError:
                    return
                if not data:
                    return
                out.extend(data)
                last = time.time()

    settle(quiet=0.5)
    for group in keys:
        os.write(fd, group.encode())
        settle()
    deadline = time.time() + 10
    status = None
    while time.time() < deadline:
        settle(quiet=0.1, limit=0.2)
        done, raw = os.waitpid(pid, os.WNOHANG)
        if done:
            status = os.waitstatus_to_exitcode(raw)
            break
    if status is None:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        sys.exit("the program did not end")
    text = re.sub(r"\x1b(\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>78MDEHc])", " ", out.decode("utf-8", "replace"))
    return status, text


def fail(message, text=""):
    sys.exit(message + ("\n--- screen output ---\n" + text[-3000:] if text else ""))


status, text = run(["Ada Lovelace", ENTER, "London", ENTER, "1250.5", ENTER, "121015", CTRL_W, ESC])
if status != 0:
    fail("run 1 exited %s" % status, text)
if "Customers" not in text:
    fail("run 1 did not show the form", text)
if not os.path.exists(os.path.join(DATA, "CUSTOMER.DBF")):
    fail("run 1 made no CUSTOMER.DBF", text)

status, text = run([PGDN, "Alan Turing", ENTER, "Wilmslow", CTRL_W, ESC])
if status != 0:
    fail("run 2 exited %s" % status, text)
if "Ada Lovelace" not in text:
    fail("run 2 did not show the saved record", text)

records = list(dbfread.DBF(os.path.join(DATA, "CUSTOMER.DBF"), encoding="cp437"))
got = [(r["NAME"], r["CITY"], r["BALANCE"], str(r["SINCE"])) for r in records]
want = [("Ada Lovelace", "London", 1250.5, "2015-12-10"), ("Alan Turing", "Wilmslow", 0.0, "None")]
if got != want:
    fail("dbfread read %r, not %r" % (got, want))
print("customers: typed, saved, shown again and paged on; dbfread reads both records")
