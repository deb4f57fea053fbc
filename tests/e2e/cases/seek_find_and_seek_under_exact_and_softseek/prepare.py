import table_files as t

# Keys that begin one another, two equal ones and one only a deleted record
# holds; the order from the Python index tool.
names = ["AB", "ABC", "ABC", "ABCD", "DEL", "E"]
t.create("keys.dbf", "ID N(3,0); NAME C(4)", [(n, k) for n, k in enumerate(names, 1)], deleted=[5])
rows = t.records_by_id("keys.dbf")
t.index("keys.otx", {"key_length": 4, "key": "NAME", "entries": [[r["NAME"], n] for n, (r, _) in rows.items()]})
