#!/usr/bin/env python3
"""Writes DBF tables the way other tools lay them out, with the standard
library alone, into the directory given, and prints what each record of the
readable ones holds, one field a line:

  table|record|FIELD|value

C and D values are the field's bytes in hex, L is T or F by the engine's
rule (T, Y, S or the byte 1 are true), N the nearest double as Python's
repr. Damaged tables are written too; they have no lines.
"""
import os
import struct
import sys

out = sys.argv[1]


def header(version, count, fields, header_pad=0, desc_filler=None, reserved=b""):
    """The bytes before the first record: fields are (name, type, length, decimals)."""
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1 + header_pad
    h = struct.pack("<B3BIHH", version, 124, 5, 17, count, header_length, record_length)
    h += (reserved + bytes(20))[:20]
    offset = 1
    for name, ftype, length, decimals in fields:
        d = name.encode("cp860")[:10].ljust(11, b"\0") + ftype.encode()
        # Other tools keep the field's offset in the record in bytes 12-15.
        d += struct.pack("<I", desc_filler if desc_filler is not None else offset)
        d += bytes([length, decimals]) + bytes(14)
        h += d
        offset += length
    return h + b"\r" + bytes(header_pad)


def record(mark, values):
    return mark + b"".join(values)


def expect(table, fields, records):
    for n, (mark, values) in enumerate(records, 1):
        for (name, ftype, length, decimals), v in zip(fields, values):
            if ftype in "CD":
                text = v.hex()
            elif ftype == "L":
                text = "T" if v[:1] in (b"T", b"Y", b"S", b"\x01") else "F"
            else:
                s = v.decode("ascii").strip()
                text = repr(float(s)) if s else "0.0"
            print("%s|%d|%s|%s" % (table, n, name.upper(), text))


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


# Lower-case names, a header padded behind its 0x0D, descriptor bytes 12-15
# in use, a numeric field wider than 47 characters, 'y' and 'Y' logicals,
# empty dates and a character field of length 0.
fields = [("name", "C", 8, 0), ("amount", "N", 60, 3), ("ok", "L", 1, 0),
          ("born", "D", 8, 0), ("nothing", "C", 0, 0), ("qty", "N", 5, 0)]
wide = "12345678901234567890123456789012345678901234567890.125".rjust(60)
records = [
    (b" ", [b"Ana     ", wide.encode(), b"y", b"20240131", b"", b"  -42"]),
    (b"*", [b"Bento   ", b"-0.5".rjust(60), b"Y", b"        ", b"", b"    7"]),
    (b" ", ["\u00e7\u00e3o".encode("cp860").ljust(8), b"3.25".rjust(60), b"T", b"19991231", b"", b"     "]),
    (b" ", [b"Dora    ", b" " * 60, b"t", b"00000000", b"", b"99999"]),
    (b" ", [b"Eva     ", b"1e3".rjust(60), b"S", b"20000229", b"", b"  0.5"]),
    (b" ", [b"Fred    ", b"0".rjust(60), b"\x01", b"        ", b"", b"-0   "]),
]
write("others.dbf", header(3, len(records), fields, header_pad=263, reserved=b"\x01\x02\x03")
      + b"".join(record(m, v) for m, v in records) + b"\x1a")
expect("others", fields, records)

# A table of no fields: each record is its deletion byte.
write("nofields.dbf", header(3, 3, []) + b" * " + b"\x1a")

# A memo table named x.db whose memo file is X.DBT.
memo_fields = [("id", "N", 3, 0), ("note", "M", 10, 0)]
memo_records = [(b" ", [b"  1", b"          "])]
write("x.db", header(0x83, 1, memo_fields) + b"".join(record(m, v) for m, v in memo_records) + b"\x1a")
write("X.DBT", struct.pack("<I", 1) + bytes(508) + b"\x1a")
expect("x", [memo_fields[0]], [(m, v[:1]) for m, v in memo_records])
# The same layout without its memo file.
write("nomemo.dbf", header(0x83, 0, memo_fields) + b"\x1a")

# Damaged tables.
good = header(3, 2, [("a", "C", 3, 0)]) + b" abc xyz\x1a"
write("short.dbf", good[:20])
write("version30.dbf", b"\x30" + good[1:])
bad_length = bytearray(good)
struct.pack_into("<H", bad_length, 10, 7)
write("lengths.dbf", bytes(bad_length))
past_end = bytearray(good)
struct.pack_into("<H", past_end, 8, 4000)
write("pastend.dbf", bytes(past_end))
three = header(3, 1, [("a", "C", 3, 0), ("b", "C", 2, 0), ("c", "C", 1, 0)]) + b" abcdef\x1a"
early = bytearray(three)
early[64] = 0x0D  # the second descriptor starts with the end of the descriptors
write("early.dbf", bytes(early))
cut = bytearray(header(3, 0, [("a", "C", 3, 0)]))
struct.pack_into("<H", cut, 8, 48)  # the descriptor runs past the header
write("cut.dbf", bytes(cut[:48]) + b"\x1a")
write("count.dbf", header(3, 10, [("a", "C", 3, 0)]) + b" abc xyz\x1a")
expect("count", [("a", "C", 3, 0)], [(b" ", [b"abc"]), (b" ", [b"xyz"])])
