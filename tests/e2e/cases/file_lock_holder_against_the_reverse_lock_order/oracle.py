import table_files as t

names = [r["NAME"] for r in t.records("entries.dbf")]
t.expect(names == ["ANN", "BOB"], "entries.dbf holds %r" % names)
report = t.verify_index("byname.otx", [["ANN".ljust(8), 1], ["BOB".ljust(8), 2]])
t.expect(report["ok"], "byname.otx: %s" % report["errors"])
t.done()
