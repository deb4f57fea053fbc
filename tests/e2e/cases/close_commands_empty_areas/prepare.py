import table_files as t

for name in ("one", "two", "three", "four"):
    t.create(name + ".dbf", "NAME C(8)", [(name,)])
