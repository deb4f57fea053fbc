# Five copies of one table, each with its order on NAME, whose key fails
# (a type conflict) for a record of a negative PRICE.
import table_files as t

KEY = "NAMEKEY(NAME, PRICE)"
for n in range(1, 6):
    name = "t%d" % n
    t.create(name + ".dbf", "NAME C(8); PRICE N(6,2)", [("ANN", 1.5), ("BOB", 2.5)])
    t.index(name + ".otx", {"key_length": 8, "key": KEY,
                            "entries": [[r["NAME"].ljust(8), i] for i, r in enumerate(t.records(name + ".dbf"), 1)]})
