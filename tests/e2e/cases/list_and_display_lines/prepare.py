# Four people; Cy's record is deleted.
import datetime
import os

import table_files as t

t.create("people.dbf", "NAME C(8); AGE N(3,0); BORN D; OK L",
         [("Ann", 30, datetime.date(1994, 3, 1), True), ("Bob <b>", 41, None, False),
          ("Cy", 7, datetime.date(2017, 12, 24), True), ("Dee", 52, datetime.date(1972, 1, 9), False)])
t.mark_deleted("people.dbf", {3: b"*"})
os.mkdir("reports")
