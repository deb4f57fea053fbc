import table_files as t

t.create("entries.dbf", "CODE C(10); WRITER C(2)", [("K%05d" % (i * 10), "") for i in range(300)])
t.index("bycode.otx", {"key_length": 10, "key": "CODE",
                       "entries": [[r["CODE"].ljust(10), n] for n, r in enumerate(t.records("entries.dbf"), 1)]})
