import table_files as t

t.create("nums.dbf", "ID N(3,0); NAME C(8)", [(n, "n%d" % n) for n in range(1, 7)])
t.create("empty.dbf", "ID N(3,0)")
