import os
import shutil

import table_files as t

ROWS = [("Ann", 30), ("Bob", 41), ("Cy", 7)]
for step in sorted(os.listdir(os.path.join(os.sys.argv[2], "together"))):
    for side in ("a", "b"):
        t.create("%s_%s.dbf" % (step, side), "NAME C(10); AGE N(3,0)", ROWS)
# 250 plain tables, and 250 with memo files.
t.create("plain.dbf", "NAME C(10)", [("x",)])
t.create("memo.dbf", "NAME C(10); NOTE M", [("x", "note")])
for n in range(1, 251):
    shutil.copy("plain.dbf", "p%03d.dbf" % n)
    shutil.copy("memo.dbf", "m%03d.dbf" % n)
    shutil.copy("memo.dbt", "m%03d.dbt" % n)
