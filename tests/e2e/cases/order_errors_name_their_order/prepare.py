import os
import shutil

import table_files as t

t.create("people.dbf", "ID N(3,0); NAME C(8); AGE N(6,2)",
         [(n, name, age) for n, (name, age) in enumerate([("ADAMS", 30), ("BAKER", -1.5), ("CLARK", 0)], 1)])
t.create("visits.dbf", "ID N(3,0); NAME C(8)", [(1, "ADAMS")])
people = t.records_by_id("people.dbf")
names = [[r["NAME"], n] for n, (r, _) in people.items()]
sparse = {"key_length": 8, "key": "NAME", "shape": "sparse", "fill": 1, "inner_fill": 1, "entries": names}
t.index("byname.otx", sparse)
# A table and order of their own for the request that changes a record.
shutil.copy("people.dbf", "changed.dbf")
shutil.copy("byname.otx", "changed.otx")
for n in range(1, 17):
    t.index("o%d.otx" % n, {"key_length": 8, "key": "NAME", "entries": names})
os.symlink("byname.otx", "linked.otx")
t.index("logical.otx", {"key_length": 2, "key": ".T.", "entries": []})
# Numbers under the text signature, in the little-endian bytes of older files.
t.index("rawage.otx", {"raw_numbers": True, "key": "AGE", "entries": [[r["AGE"], n] for n, (r, _) in people.items()]})
t.index("oldformat.otx", dict(sparse, signature=0x90))
t.index("unknownformat.otx", dict(sparse, signature=0x41))
for name, damage in (("truncated", "truncated-header"), ("halfpage", "truncated-page"), ("overfull", "count-above-k"),
                     ("outside", "child-out-of-range"), ("loop", "child-loop"), ("unended", "texts-without-nul")):
    shutil.copy("byname.otx", name + ".otx")
    t.damage_index(name + ".otx", damage)
