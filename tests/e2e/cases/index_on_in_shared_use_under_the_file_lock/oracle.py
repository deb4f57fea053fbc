import os

import table_files as t

t.expect(not [n for n in os.listdir(".") if n.lower() in ("heldx.otx", "missingx.otx")],
         "a build without the file lock left a file: %s" % sorted(os.listdir(".")))
report = t.verify_index(t.on_disk("freex.otx"), [[r["NAME"], r["ID"]] for r in t.records("free.dbf")])
t.expect(report["ok"], "the order built under the file lock: %s" % report)
t.done()
