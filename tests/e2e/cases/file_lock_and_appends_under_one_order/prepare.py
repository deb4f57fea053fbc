import table_files as t

t.create("entries.dbf", "NAME C(8)", [("ZERO",)])
t.index("byname.otx", {"key_length": 8, "key": "NAME", "entries": [["ZERO".ljust(8), 1]]})
