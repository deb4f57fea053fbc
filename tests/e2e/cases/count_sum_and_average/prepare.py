# Five sales lines.
import table_files as t

t.create("sales.dbf", "QTY N(4,0); PRICE N(6,2); NOTE C(6)",
         [(1, 2.5, "a"), (4, 10, "b"), (2, 0.25, "c"), (8, 1.5, "d"), (5, 3, "e")])
t.create("stock.dbf", "QTY N(4,0)", [(3,), (9,), (4,)])
