import table_files as t

# Five people; an order by name and one by age from the Python index tool.
t.create("people.dbf", "ID N(3,0); NAME C(6); AGE N(3,0)",
         [(1, "Dee", 40), (2, "Ann", 25), (3, "Eve", 31), (4, "Bob", 52), (5, "Cy", 19)])
rows = t.records_by_id("people.dbf")
t.index("byname.otx", {"key_length": 6, "key": "NAME", "entries": [[r["NAME"], n] for n, (r, _) in rows.items()]})
t.index("byage.otx", {"numeric": True, "key": "AGE", "entries": [[r["AGE"], n] for n, (r, _) in rows.items()]})
