#!/usr/bin/env python3
"""Writes the rows of the DBF benchmark into a directory: ROWS records of an
ID N(7) and a NAME C(20) ("name " and the ID in 15 digits) as rows.dbf, the
same rows as the table "rows" of the sqlite3 database rows.db, and
empty.dbf, the table's structure without records.

usage: dbf_rows.py DIR ROWS"""
import datetime
import os
import sqlite3
import struct
import sys

FIELDS = ((b"ID", b"N", 7), (b"NAME", b"C", 20))
RECORD = 1 + sum(f[2] for f in FIELDS)


def header(count):
    today = datetime.date.today()
    length = 32 + 32 * len(FIELDS) + 1
    out = struct.pack("<BBBBIHH20x", 3, today.year - 1900, today.month, today.day, count, length, RECORD)
    for name, kind, size in FIELDS:
        out += name.ljust(11, b"\0") + kind + b"\0" * 4 + bytes([size, 0]) + b"\0" * 14
    return out + b"\r"


def name(n):
    return "name %015d" % n


def write(directory, rows):
    with open(os.path.join(directory, "empty.dbf"), "wb") as f:
        f.write(header(0) + b"\x1a")
    with open(os.path.join(directory, "rows.dbf"), "wb") as f:
        f.write(header(rows))
        f.write(b"".join(b" %7d%s" % (n, name(n).encode()) for n in range(1, rows + 1)))
        f.write(b"\x1a")
    path = os.path.join(directory, "rows.db")
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE rows (id INTEGER, name TEXT)")
    db.executemany("INSERT INTO rows VALUES (?, ?)", ((n, name(n)) for n in range(1, rows + 1)))
    db.commit()
    db.close()


if __name__ == "__main__":
    write(sys.argv[1], int(sys.argv[2]))
