import datetime

import table_files as t

t.create("people.dbf", "NAME C(8); AGE N(5,1); BORN D; OK L; NOTE M",
         [("Ann", 30, datetime.date(1994, 5, 6), True, "a note")])
t.create("towns.dbf", "TOWN C(12); NAME C(4)", [("Beja", "BJ")])
