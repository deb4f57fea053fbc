import hashlib
import os

import table_files as t

prepared = {"unique_over_equal_keys.dbf", "neither_to_nor_tag.dbf", "key_of_one_byte.dbf", "key_of_201_bytes.dbf",
            "logical_key.dbf", "held_open_by_another_process.dbf", "held.otx", "sub"}
left = set(os.listdir(".")) - prepared
t.expect(left == set(), "files left by the failed builds: %s" % sorted(left))
t.expect(sorted(os.listdir("sub")) == ["BYTAG.OTX", "byid.otx", "tagged.dbf"], "sub: %s" % os.listdir("sub"))
report = t.verify_index("sub/BYTAG.OTX", [[r["NAME"], r["ID"]] for r in t.records("sub/tagged.dbf")])
t.expect(report["ok"], "the tag's order: %s" % report)
# The file another process held is as it was.
held = open("held.otx", "rb").read()
t.index("again.otx", {"key_length": 8, "key": "NAME", "entries": [["ADAMS", 1]]})
t.expect(held == open("again.otx", "rb").read(), "the index another process held open changed")
t.done()
