import table_files as t

t.create("goods.dbf", "NAME C(20); PRICE N(8,2)", [("PEN", 1.5)])
t.create("people.dbf", "ID N(5,0); NAME C(8); NOTES M; BORN D", [(1, "ADAMS", "a note", None)])
STRUCTURE = "FIELD_NAME C(10); FIELD_TYPE C(1); FIELD_LEN N(3,0); FIELD_DEC N(3,0)"
t.create("layout.dbf", STRUCTURE, [("ID", "N", 5, 0), ("name", "C", 12, 0), ("BORN", "D", 8, 0), ("OK", "L", 1, 0),
                                    ("NOTES", "M", 10, 0), ("PRICE", "N", 9, 3)])
t.create("badtype.dbf", STRUCTURE, [("ID", "N", 5, 0), ("WHAT", "X", 4, 0)])
t.create("twice.dbf", STRUCTURE, [("ID", "N", 5, 0), ("NAME", "C", 4, 0), ("name", "C", 6, 0)])
