import datetime

import table_files as t

# 300 people: names with many repeats, ages negative, fractional, 0 and -0,
# birthdays with some empty; every seventh record deleted.
SURNAMES = ["ADAMS", "BAKER", "CLARK", "DAVIS", "EVANS", "FROST", "GREEN", "HOOD", "IRWIN", "JONES"]
AGES = [-12.5, -3.0, -0.0, 0.0, 0.25, 1.5, 2.0, 17.99, 18.0, 64.5, 100.0, -0.01]
rows, deleted = [], []
for i in range(300):
    born = None if i % 11 == 4 else datetime.date(1950, 1, 1) + datetime.timedelta(days=(i * 997) % 20000)
    rows.append((i + 1, SURNAMES[(i * 7) % 10] + "ABCDE"[(i * 3) % 5], AGES[(i * 5) % len(AGES)], born))
    if i % 7 == 3:
        deleted.append(i + 1)
t.create("people.dbf", "ID N(5,0); NAME C(8); AGE N(8,2); BORN D", rows, deleted=deleted)
t.create("visits.dbf", "ID N(3,0); PNAME C(8)",
         [(n, name) for n, name in enumerate(["JONESB", "ADAMSA", "NOBODY", "HOODC", "ADAMSA"], 1)])

people = t.records_by_id("people.dbf")
names = [[r["NAME"], n] for n, (r, _) in people.items()]
t.index("byname.otx", {"key_length": 8, "key": "NAME", "shape": "sparse", "fill": 3, "inner_fill": 3,
                       "entries": names})
t.index("alphabetical.otx", {"key_length": 8, "key": "NAME", "entries": names})
t.index("chain.otx", {"key_length": 8, "key": "NAME", "chain_levels": 25, "entries": names})
t.index("byage.otx", {"numeric": True, "key": "AGE", "entries": [[r["AGE"], n] for n, (r, _) in people.items()]})
t.index("byborn.otx", {"key_length": 8, "key": "BORN",
                       "entries": [["hex:" + t.date_key(r["BORN"]).hex(), n] for n, (r, _) in people.items()]})
