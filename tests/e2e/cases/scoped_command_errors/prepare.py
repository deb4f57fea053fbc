import table_files as t

t.create("people.dbf", "NAME C(8); AGE N(3,0)", [("Ann", 30), ("Bob", 41), ("Cy", 7)])
