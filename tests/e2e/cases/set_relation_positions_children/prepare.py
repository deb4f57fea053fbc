import table_files as t

t.create("cust.dbf", "NAME C(8)", [("Ann",), ("Bob",), ("Cy",)])
t.create("orders.dbf", "ID N(3,0); CUST N(3,0)", [(1, 2), (2, 3), (3, 1), (4, 9)])
t.create("notes.dbf", "TEXT C(12)", [("first",), ("second",), ("third",), ("fourth",)])
