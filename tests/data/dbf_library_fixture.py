#!/usr/bin/env python3
"""Writes a table with the python3-dbf library into the directory given and
prints what each record holds as that library reads it back, one field a
line: table|record|FIELD|value (C and D in hex, C without its trailing
blanks; L as T or F; N as Python's repr)."""
import datetime
import os
import sys

import dbf

path = os.path.join(sys.argv[1], "library.dbf")
table = dbf.Table(path, "name C(10); amount N(9,2); ok L; born D", dbf_type="db3", codepage="cp860")
table.open(mode=dbf.READ_WRITE)
rows = [
    ("Ana", 12.5, True, datetime.date(2024, 1, 31)),
    ("Bento", -3.25, False, None),
    ("\u00c7\u00e3o", 0, True, datetime.date(1901, 2, 28)),
    ("", 123456.78, None, datetime.date(2099, 12, 31)),
]
for row in rows:
    table.append(row)
table.close()

table = dbf.Table(path)
table.open(mode=dbf.READ_ONLY)
for n, rec in enumerate(table, 1):
    print("library|%d|NAME|%s" % (n, rec.name.rstrip().encode("cp860").hex()))
    print("library|%d|AMOUNT|%r" % (n, float(rec.amount or 0)))
    print("library|%d|OK|%s" % (n, "T" if rec.ok is True else "F"))
    born = rec.born.strftime("%Y%m%d").encode() if rec.born else b" " * 8
    print("library|%d|BORN|%s" % (n, born.hex()))
table.close()
