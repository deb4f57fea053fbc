import table_files as t

for n in range(1, 6):
    name = "t%d" % n
    rows = [(r["NAME"], r["PRICE"]) for r in t.records(name + ".dbf")]
    t.expect(rows == [("ANN", 1.5), ("BOB", 2.5)], "%s holds %r" % (name, rows))
    report = t.verify_index(name + ".otx", [[r[0].ljust(8), i] for i, r in enumerate(rows, 1)])
    t.expect(report["ok"], "%s.otx: %s" % (name, report["errors"]))
t.done()
