import table_files as t

for name in ("skipped", "committed", "kept"):
    t.create(name + ".dbf", "ID N(3,0); NAME C(8)", [(n, "n%d" % n) for n in range(1, 4)])
