import os
import shutil

import table_files as t

THREE = [(1, "CLARK"), (2, "ADAMS"), (3, "BAKER")]
t.create("three.dbf", "ID N(3,0); NAME C(8)", THREE, deleted=(2,))
t.index("byname.otx", {"key_length": 8, "key": "NAME", "entries": [[r[1], r[0]] for r in THREE]})
# Memos of one, two and three blocks, every third record deleted.
NOTES = [(n, "N%02d" % n, ("memo %d " % n) * (n * 13)) for n in range(1, 31)]
for name in ("memos.dbf", "nobackup.dbf", "customer.dbf"):
    t.create(name, "ID N(3,0); NAME C(8); NOTES M", NOTES, deleted=range(3, 31, 3))
# The backup name of CUSTOMER.DBF is taken already, in another case.
with open("_custome.dbf", "wb") as f:
    f.write(b"someone else's file")
t.create("common.dbf", "ID N(3,0); NAME C(8)", THREE, deleted=(2,))
t.create("private.dbf", "ID N(3,0); NAME C(8)", THREE, deleted=(2,))
os.chmod("private.dbf", 0o640)
t.create("badflag.dbf", "ID N(3,0); NAME C(8)", THREE, deleted=(2,))
# The files as they were, for the oracle.
shutil.copytree(".", "../before")
shutil.move("../before", "before")
