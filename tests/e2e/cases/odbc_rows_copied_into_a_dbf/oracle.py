# The copied table, read by python3-dbfread, holds what the data source's
# own client prints for the query (the case's rows file).
import os
import sys

import table_files as t

with open(os.path.join(sys.argv[2], "rows")) as f:
    wanted = f.read()
copied = "".join("%d|%s|%d|%s\n" % (r["ID"], r["NAME"], r["QTY"], r["DAY"].isoformat())
                 for r in t.records("copied.dbf"))
t.expect(copied == wanted, "copied.dbf: %r" % copied)
t.done()
