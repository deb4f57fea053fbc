# Tables the test driver serves: logical bytes other tools write, an empty
# table, keys with a deleted first record, and binary field letters.
import struct

import table_files as t

t.create_raw("flags.dbf", [("ID", "N", 1, 0), ("OK", "L", 1, 0)],
             [b"1Y", b"2N", b"3T", b"4F", b"5S", b"6 ", b"7\x01", b"8y"])
t.create_raw("empty.dbf", [("ID", "N", 3, 0)])
t.create_raw("keys.dbf", [("ID", "N", 1, 0), ("NAME", "C", 4, 0)],
             [b"1ann ", b"*2bob ", b"3bob ", b"4cy  "])
# 2024-02-29 13:05:07 as a day code and seconds.
day = (2024 - 1) * 372 + (2 - 1) * 31 + (29 - 1)
t.create_raw("binary.dbf", [("B", "B", 8, 0), ("I", "I", 4, 0), ("F", "F", 4, 0), ("T", "t", 8, 0), ("BIN", "b", 3, 0),
                            ("D", "D", 8, 0), ("Z", "Z", 3, 0)],
             [struct.pack("<dif", -2.5, 1234567, 0.75) + struct.pack("<ii", day, 47107) + b"\x00\x01\x02"
              + b"20240229" + b"zed"])
