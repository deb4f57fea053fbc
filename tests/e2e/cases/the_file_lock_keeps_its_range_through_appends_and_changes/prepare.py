import table_files as t

t.create("entries.dbf", "NAME C(8)", [("ANN",), ("BOB",)])
t.index("byname.otx", {"key_length": 8, "key": "NAME", "entries": [["ANN".ljust(8), 1], ["BOB".ljust(8), 2]]})
