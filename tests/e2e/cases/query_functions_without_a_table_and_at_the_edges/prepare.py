import dbf

import table_files as t

t.create("people.dbf", "NAME C(10); AGE N(3,0); BORN D; OK L; CITY C(8)",
         [("Ann", 30, None, True, "Faro"), ("Bob", 41, None, False, "Beja"), ("Cy", 7, None, True, "Elvas")])
people = dbf.Table("people.dbf")
people.open(dbf.READ_WRITE)
dbf.delete(people[0])
people.close()
