import datetime
import shutil

import table_files as t

SPEC = "ID N(5,0); NAME C(10); NOTES M"
ROWS = [(n, "N%03d" % (n % 17), "note %d " % n * 20) for n in range(1, 61)]
t.create("people.dbf", SPEC, ROWS)
t.index("byname.otx", {"key_length": 10, "key": "NAME", "entries": [[r[1], r[0]] for r in ROWS]})
t.create("common.dbf", SPEC, ROWS)
t.create("locked.dbf", SPEC, ROWS)
t.index("lockedx.otx", {"key_length": 10, "key": "NAME", "entries": [[r[1], r[0]] for r in ROWS]})
t.create("readonly.dbf", SPEC, ROWS)
# An empty table written on another day.
t.write_plain("empty.dbf", [("ID", "N", 5, 0), ("NAME", "C", 10, 0)], [])
with open("empty.dbf", "r+b") as f:
    f.seek(1)
    f.write(bytes([99, 12, 31]))
for name in ("common.dbf", "readonly.dbf", "empty.dbf"):
    shutil.copy(name, name + ".before")
