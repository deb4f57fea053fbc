import datetime

import table_files as t
import order_keys as k

t.create("people.dbf", "ID N(4,0); NAME C(10); AGE N(6,2); BORN D",
         [(1, "ADAMS", 30.5, datetime.date(1960, 1, 2)), (2, "BAKER", -4, datetime.date(1999, 12, 31)),
          (3, "CLARK", 17, None), (4, "DAVIS", 0, datetime.date(1971, 6, 15))])
k.write_all("people.dbf")
