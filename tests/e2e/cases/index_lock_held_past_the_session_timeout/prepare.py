import table_files as t

t.create("people.dbf", "ID N(3,0); NAME C(8)", [(1, "ADAMS"), (2, "BAKER")])
t.index("byname.otx", {"key_length": 8, "key": "NAME",
                       "entries": [[r["NAME"], n] for n, (r, _) in t.records_by_id("people.dbf").items()]})
