#!/usr/bin/env python3
"""Reports what dbfread reads in a table: the version byte, the record
count, where the end-of-file mark stands, then each live record and each
deleted record, in file order within each kind:

  version|83
  count|3
  end|mark            (one 0x1A at header length + count x record length,
                       the last byte of the file; else what is there)
  live|NAME=...|AMOUNT=...
  deleted|NAME=...

C and M values are their cp860 bytes in hex (dbfread strips C fields'
trailing blanks), N Python's repr, L True/False/None, D YYYYMMDD or None.
"""
import struct
import sys

import dbfread

path = sys.argv[1]
with open(path, "rb") as f:
    data = f.read()
version = data[0]
count, header_length, record_length = struct.unpack("<IHH", data[4:12])
print("version|%02x" % version)
print("count|%d" % count)
end = header_length + count * record_length
if end == len(data) - 1 and data[end] == 0x1A:
    print("end|mark")
else:
    print("end|size %d, byte at %d: %r" % (len(data), end, data[end:end + 1]))

table = dbfread.DBF(path, encoding="cp860", load=True, char_decode_errors="strict")


def show(value, ftype):
    if ftype in "CM":
        return (value or "").encode("cp860").hex()
    if ftype == "D":
        return value.strftime("%Y%m%d") if value else "None"
    return repr(value)


types = {f.name: f.type for f in table.fields}
for kind, records in (("live", table.records), ("deleted", table.deleted)):
    for record in records:
        print("|".join([kind] + ["%s=%s" % (k, show(v, types[k])) for k, v in record.items()]))
