import table_files as t

for how in ("normal", "error"):
    t.create(how + "_a.dbf", "ID N(3,0); NOTE M", [(1, "first")])
    t.create(how + "_b.dbf", "NAME C(8)", [("one",)])
