#!/usr/bin/env python3
"""Reads every record of a table of ID and NAME with dbfread and prints how
many there are; a record whose ID is not its position, or whose NAME is not
"name " and that ID, is printed instead."""
import sys

import dbfread

table = dbfread.DBF(sys.argv[1], encoding="cp860", char_decode_errors="strict")
count = 0
for count, record in enumerate(table, 1):
    if record["ID"] != count or record["NAME"] != "name %d" % count:
        print("record %d: %r" % (count, dict(record)))
print(count)
