import datetime

import table_files as t

# Records 2 and 4 have no birthday; the order by birthday from the Python
# index tool holds their keys as eight blanks.
t.create("people.dbf", "ID N(3,0); BORN D",
         [(1, datetime.date(1980, 1, 2)), (2, None), (3, datetime.date(1990, 5, 6)), (4, None),
          (5, datetime.date(1970, 3, 4))])
rows = t.records_by_id("people.dbf")
t.index("byborn.otx", {"key_length": 8, "key": "BORN",
                       "entries": [["hex:" + t.date_key(r["BORN"]).hex(), n] for n, (r, _) in rows.items()]})
