import shutil

import table_files as t

t.create("sales.dbf", "KEY C(4); QTY N(5,0); PRICE N(7,2); NOTE C(5)",
         [("A", 1, 1.25, "one"), ("A", 2, 2.5, "two"), ("B", 4, 10, "three"), ("B  ", 8, 0.75, "four"),
          ("AB", 16, 1, "five")])
t.create("people.dbf", "PID N(3,0); NAME C(6)", [(1, "ADA"), (2, "BOB"), (3, "CY")])
t.create("orders.dbf", "OID N(3,0); PID N(3,0); ITEM C(6)", [(10, 2, "PEN"), (11, 1, "INK"), (12, 2, "PAD"), (13, 9, "NIB")])
t.create("stock.dbf", "CODE C(3); QTY N(5,0)", [("AAA", 10), ("BBB", 20), ("CCC", 30)])
t.index("bycode.otx", {"key_length": 3, "key": "CODE", "entries": [["AAA", 1], ["BBB", 2], ["CCC", 3]]})
t.create("moves.dbf", "CODE C(3); DELTA N(5,0)",
         [("AAA", 1), ("AAA", 2), ("BBB", 100), ("CCC", 4), ("CCC", 1000), ("DDD", 5)], deleted=(3, 5))
t.create("random.dbf", "CODE C(3); QTY N(5,0)", [("AAA", 10), ("BBB", 20), ("CCC", 30)])
t.create("mixed.dbf", "CODE C(3); DELTA N(5,0)",
         [("CCC", 4), ("AAA", 1), ("DDD", 5), ("AAA", 2), ("BBB", 100)], deleted=(5,))
t.create("numbers.dbf", "CODE N(3,0); DELTA N(5,0)", [(1, 1)])
# The tables of the requests that fail, each its own, as the requests run at once.
shutil.copy("sales.dbf", "sales2.dbf")
shutil.copy("sales.dbf", "sales3.dbf")
shutil.copy("random.dbf", "letters.dbf")
