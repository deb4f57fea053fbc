import table_files as t

t.create("solo.dbf", "CODE C(10)", [("K%05d" % (i * 10),) for i in range(300)])
t.index("solo.otx", {"key_length": 10, "key": "CODE",
                     "entries": [[r["CODE"].ljust(10), n] for n, r in enumerate(t.records("solo.dbf"), 1)]})
