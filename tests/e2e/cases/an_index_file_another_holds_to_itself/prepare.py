import table_files as t

for name in ("held", "freed"):
    t.create(name + ".dbf", "NAME C(8)", [("ANN",), ("BOB",)])
    t.index(name + ".otx", {"key_length": 8, "key": "NAME", "entries": [["ANN".ljust(8), 1], ["BOB".ljust(8), 2]]})
