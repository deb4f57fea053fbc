import table_files as t

t.create("orders.dbf", "ID N(4,0); ITEM C(10); QTY N(5,1); DAY D; PAID L", [(1, "pen", 2, None, False)])
t.create("stock.dbf", "ITEM C(10); LEFT N(4,0)", [("pen", 10), ("ink", 4)])
