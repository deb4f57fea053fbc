import os

import table_files as t

# A table of its own for every request, as the requests run at once.
ROWS = [(1, "ADAMS"), (2, "BAKER"), (3, "ADAMS"), (4, "CLARK")]
for name in ("unique_over_equal_keys", "neither_to_nor_tag", "key_of_one_byte", "key_of_201_bytes",
             "logical_key", "held_open_by_another_process"):
    t.create(name + ".dbf", "ID N(3,0); NAME C(8)", ROWS)
os.mkdir("sub")
t.create("sub/tagged.dbf", "ID N(3,0); NAME C(8)", ROWS)
t.index("sub/byid.otx", {"numeric": True, "key": "ID", "entries": [[n, n] for n, _ in ROWS]})
t.index("held.otx", {"key_length": 8, "key": "NAME", "entries": [["ADAMS", 1]]})
