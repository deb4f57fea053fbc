# The tables every error request reads: field letters the runtime does not
# read, a datetime field, and keys.
import struct

import table_files as t

t.create_raw("odd.dbf", [("ID", "N", 1, 0), ("X", "x", 2, 0), ("Y", "Y", 8, 4), ("T", "t", 8, 0)],
             [b"1ab" + struct.pack("<q", 12345) + struct.pack("<ii", 752615, 0)])
t.create_raw("keys.dbf", [("ID", "N", 1, 0), ("NAME", "C", 4, 0)], [b"1ann ", b"2bob "])
