import table_files as t

# A table of its own for every request, as the requests run at once.
ROWS = [(1, "CLARK"), (2, "ADAMS"), (3, "BAKER")]
for name in ("held", "held_missing", "free"):
    t.create(name + ".dbf", "ID N(3,0); NAME C(8)", ROWS)
