import datetime

import table_files as t

t.create("people.dbf", "NAME C(8); AGE N(3,0); BORN D; OK L; NOTE M",
         [("Ann", 30, datetime.date(1994, 5, 6), True, "a note")])
t.create("towns.dbf", "NAME C(8)", [("Beja",)])
