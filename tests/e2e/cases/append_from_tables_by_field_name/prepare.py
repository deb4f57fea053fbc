import os

import table_files as t

# The source's fields partly differ from the targets': NAME is longer there,
# EXTRA only there, OTHER only in the targets. Memos as python3-dbf writes
# them, ending in two 0x1A.
ROWS = [(n, "NAME%06d" % n, ("memo %d " % n) * (n * 9), "X%d" % n) for n in range(1, 9)]
t.create("source.dbf", "ID N(3,0); NAME C(10); NOTES M; EXTRA C(5)", ROWS, deleted=(2, 5))
TARGET = "ID N(3,0); NAME C(8); NOTES M; OTHER C(4)"
for name in ("whole", "listed", "next3", "while", "common", "open", "case", "path", "link", "missing", "nosuch",
             "longname", "single"):
    t.create(name + ".dbf", TARGET)
t.index("byname.otx", {"key_length": 8, "key": "NAME", "unique": True, "entries": []})
t.create("a" * 63 + ".dbf", "ID N(3,0); NAME C(8)", [(1, "CUT")])
os.symlink("source.dbf", "linked.dbf")
os.symlink("source.dbt", "linked.dbt")
