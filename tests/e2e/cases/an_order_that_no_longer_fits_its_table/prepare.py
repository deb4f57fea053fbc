# Three copies of a table whose third record's NAME another program changed
# behind the order: the order still holds the old key. The third copy's
# order has a FOR condition.
import table_files as t

for n, condition in ((1, ""), (2, ""), (3, "NAME > 'B'")):
    name = "t%d" % n
    t.create(name + ".dbf", "NAME C(8)", [("ANN",), ("BOB",), ("CY",), ("DEE",)])
    t.index(name + ".otx", {"key_length": 8, "key": "NAME", "for": condition,
                            "entries": [[r["NAME"].ljust(8), i] for i, r in enumerate(t.records(name + ".dbf"), 1)
                                        if not condition or r["NAME"] > "B"]})
    h = t.header(name + ".dbf")
    with open(name + ".dbf", "r+b") as f:
        f.seek(h["header"] + 2 * h["record"] + 1)
        f.write(b"CAL     ")
