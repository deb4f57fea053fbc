import table_files as t

t.create("people.dbf", "NAME C(8)", [("Ann",), ("Bob",)])
