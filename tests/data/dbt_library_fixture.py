#!/usr/bin/env python3
"""Writes a table with memos through the python3-dbf library into the
directory given: "memo.dbf" with NAME C(8) and NOTE M, two records, the
first memo "first memo", the second empty. That library ends each memo in
two 0x1A, writes an empty memo as a block holding only those, and does not
pad the file to a whole block."""
import os
import sys

import dbf

path = os.path.join(sys.argv[1], "memo.dbf")
table = dbf.Table(path, "name C(8); note M", dbf_type="db3", codepage="cp860")
table.open(mode=dbf.READ_WRITE)
table.append(("one", "first memo"))
table.append(("two", ""))
table.close()
