import datetime
import shutil

import table_files as t

# Orders written by the index tool over a table that Python then rewrites
# behind them, so only a rebuild makes them right again.
SPEC = "ID N(5,0); NAME C(10); BORN D"


def rows(seed):
    return [(n, "N%04d" % ((n * seed) % 97), datetime.date(1990, 1, 1) + datetime.timedelta(days=(n * seed) % 3000))
            for n in range(1, 301)]


def orders(table, prefix, people):
    t.index(prefix + "name.otx", {"key_length": 10, "key": "NAME", "entries": [[r[1], r[0]] for r in people]})
    t.index(prefix + "id.otx", {"numeric": True, "unique": True, "key": "ID", "entries": [[r[0], r[0]] for r in people]})
    t.index(prefix + "even.otx", {"key_length": 8, "key": "BORN", "for": "MOD(ID, 2) = 0",
                                  "entries": [["hex:" + t.date_key(r[2]).hex(), r[0]] for r in people if r[0] % 2 == 0]})


for table, prefix in (("people.dbf", "by"), ("common.dbf", "sh")):
    t.create(table, SPEC, rows(7))
    orders(table, prefix, rows(7))
    t.create(table, SPEC, rows(13), deleted=range(5, 301, 10))
# A UNIQUE order over keys that are not unique: its rebuild fails.
t.create("dupes.dbf", "ID N(5,0); NAME C(10)", [(1, "SAME"), (2, "OTHER"), (3, "SAME")])
t.index("dupes.otx", {"key_length": 10, "key": "NAME", "unique": True, "entries": [["SAME", 1], ["OTHER", 2]]})
shutil.copy("dupes.otx", "dupes.before")
for name in ("shname.otx", "shid.otx", "sheven.otx"):
    shutil.copy(name, name + ".before")
