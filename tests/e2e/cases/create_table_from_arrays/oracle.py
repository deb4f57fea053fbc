import datetime

import table_files as t

t.expect(t.header("GOODS.DBF")["version"] == 0x83, "a table with a memo field carries 0x83")
fields = t.fields("GOODS.DBF")
t.expect(fields == [("NAME", "C", 12, 0), ("PRICE", "N", 8, 2), ("SOLD", "D", 8, 0), ("PAID", "L", 1, 0),
                    ("A_LONG_FIE", "M", 10, 0)], "fields: %r" % fields)
rows = [dict(r) for r in t.records("GOODS.DBF")]
t.expect(rows == [{"NAME": "tea", "PRICE": 3.5, "SOLD": datetime.date(2025, 1, 1), "PAID": True,
                   "A_LONG_FIE": "a memo text"}], "records: %r" % rows)
t.done()
