import table_files as t

records = t.records("entries.dbf")
t.expect(len(records) == 300 + 8 * 150, "%d records" % len(records))
report = t.verify_index("bycode.otx", [[r["CODE"].ljust(10), n] for n, r in enumerate(records, 1)])
t.expect(report["ok"], "bycode.otx: %s" % report["errors"])
t.done()
