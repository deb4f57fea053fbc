import datetime
import shutil

import table_files as t

ROWS = [(n, "N%d" % n, ("note %d " % n) * (n * 40), n * 1.5, datetime.date(2020, 1, n) if n != 3 else None, n % 2 == 0)
        for n in range(1, 6)]
t.create("source.dbf", "ID N(3,0); NAME C(6); NOTES M; QTY N(5,1); BORN D; OK L", ROWS, deleted=(4,))
shutil.copy("source.dbf", "other.dbf")
shutil.copy("source.dbt", "other.dbt")
shutil.copy("source.dbf", "other.before")
