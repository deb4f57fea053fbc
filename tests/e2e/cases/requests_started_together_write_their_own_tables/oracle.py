import table_files as t

for copy in range(1, 5):
    rows = [(r["COPY"], r["N"]) for r in t.records("t%d.dbf" % copy)]
    t.expect(rows == [(copy, n) for n in range(1, 50 * copy + 1)], "copy %d wrote %d records" % (copy, len(rows)))
t.done()
