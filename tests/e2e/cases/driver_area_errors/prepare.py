# The tables every error request reads: field letters the runtime does not
# read, a datetime field, and keys.
import struct

import table_files as t

t.create_raw("odd.dbf", [("ID", "N", 1, 0), ("X", "x", 2, 0), ("Y", "Y", 8, 4), ("T", "t", 8, 0)],
             [b"1ab" + struct.pack("<q", 12345) + struct.pack("<ii", 752615, 0)])
t.create_raw("keys.dbf", [("ID", "N", 1, 0), ("NAME", "C", 4, 0)], [b"1ann ", b"2bob "])
t.create("struct.dbf", "FIELD_NAME C(10); FIELD_TYPE C(1); FIELD_LEN N(3,0); FIELD_DEC N(3,0)",
         [("ID", "N", 3, 0), ("WHAT", "x", 3, 0)])
