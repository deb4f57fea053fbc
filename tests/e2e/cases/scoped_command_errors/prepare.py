# The requests run at the same moment: each opens a table of its own.
import os
import sys

import table_files as t

for case in sorted(os.listdir(os.path.join(sys.argv[2], "together"))):
    t.create(case + ".dbf", "NAME C(8); AGE N(3,0)", [("Ann", 30), ("Bob", 41), ("Cy", 7)])
