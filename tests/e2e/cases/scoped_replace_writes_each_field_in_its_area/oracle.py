import table_files as t

sales = [(r["QTY"], r["DONE"]) for r in t.records("sales.dbf")]
t.expect(sales == [(1, False), (4, True), (2, True), (8, True)], "sales: %r" % sales)
totals = [(r["SUM"], r["LINES"]) for r in t.records("totals.dbf")]
t.expect(totals == [(0, 0), (114, 3)], "totals: %r" % totals)
t.expect([r["QTY"] for r in t.records("frozen.dbf")] == [7], "frozen unchanged")
t.done()
