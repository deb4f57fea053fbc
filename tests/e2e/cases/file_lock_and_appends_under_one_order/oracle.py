import table_files as t

names = [r["NAME"] for r in t.records("entries.dbf")]
t.expect(sorted(names) == sorted(["ZERO"] + ["F%d" % i for i in range(1, 101)] + ["A%d" % i for i in range(1, 101)]),
         "entries.dbf holds %d records" % len(names))
report = t.verify_index("byname.otx", [[n.ljust(8), i] for i, n in enumerate(names, 1)])
t.expect(report["ok"], "byname.otx: %s" % report["errors"])
t.done()
