import table_files as t

# A change refused under an open order leaves the table as it was.
names = [r["NAME"] for r in t.records("changed.dbf")]
t.expect(names == ["ADAMS", "BAKER", "CLARK"], "changed.dbf: %r" % names)
t.expect(t.header("changed.dbf")["count"] == 3, "changed.dbf keeps its 3 records")
t.done()
