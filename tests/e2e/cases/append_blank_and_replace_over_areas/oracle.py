import datetime

import table_files as t

orders = [(r["ID"], r["ITEM"], r["QTY"], r["DAY"], r["PAID"]) for r in t.records("orders.dbf")]
t.expect(orders == [(1, "a much lon", 2.0, None, False), (2, "ink", 1.3, datetime.date(2024, 2, 29), True)],
         "orders: %r" % orders)
stock = [(r["ITEM"], r["LEFT"]) for r in t.records("stock.dbf")]
t.expect(stock == [("pen", 10), ("INK", 1), ("paper", 500)], "stock: %r" % stock)
for name in ("orders.dbf", "stock.dbf"):
    t.expect(t.ends_with_file_end(name), name + " ends with its end mark")
    t.expect(t.header(name)["date"] == t.today(), name + " carries the day it was changed")
t.done()
