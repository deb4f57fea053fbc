import table_files as t

t.create("sales.dbf", "QTY N(4,0); DONE L", [(1, False), (4, False), (2, False), (8, False)])
t.create("totals.dbf", "SUM N(6,0); LINES N(4,0)", [(0, 0), (100, 0)])
t.create("frozen.dbf", "QTY N(4,0)", [(7,)])
