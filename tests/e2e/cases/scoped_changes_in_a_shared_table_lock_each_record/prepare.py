import table_files as t

t.create("people.dbf", "ID N(3,0); NAME C(8)", [(n, "p%d" % n) for n in range(1, 6)])
