import table_files as t

t.create("people.dbf", "NAME C(10); XNAME C(10); AGE N(3,0); CITY C(10)", [("Ann", "Anna", 30, "Faro")])
t.create("towns.dbf", "TOWN C(10)", [("Beja",)])
