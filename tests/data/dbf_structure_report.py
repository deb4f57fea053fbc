#!/usr/bin/env python3
"""Reports a table as other tools see it: the version byte, each field as
dbfread reads it (name|type|length|decimals), the record count, the memo
file's size when there is one, and whether python3-dbf opens it."""
import os
import sys

import dbf
import dbfread

path = sys.argv[1]
with open(path, "rb") as f:
    print("version|%02x" % f.read(1)[0])
table = dbfread.DBF(path, encoding="cp860", load=True)
for field in table.fields:
    print("field|%s|%s|%d|%d" % (field.name, field.type, field.length, field.decimal_count))
print("records|%d" % len(table.records))
base = os.path.splitext(path)[0]
for memo in (base + ".dbt", base + ".DBT"):
    if os.path.exists(memo):
        print("memo|%d" % os.path.getsize(memo))
        break
other = dbf.Table(path)
other.open(mode=dbf.READ_ONLY)
print("python3-dbf|%d|%d" % (len(other.field_names), len(other)))
other.close()
