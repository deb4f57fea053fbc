# 300 records whose keys are there from the start, and their order; keys of
# 10 bytes, 55 to a page, so the writers' keys split pages all over it.
import table_files as t

t.create("entries.dbf", "CODE C(10); WRITER N(2,0)", [("K%05d" % (i * 10), 0) for i in range(300)])
t.index("bycode.otx", {"key_length": 10, "key": "CODE",
                      "entries": [[r["CODE"].ljust(10), n] for n, r in enumerate(t.records("entries.dbf"), 1)]})
