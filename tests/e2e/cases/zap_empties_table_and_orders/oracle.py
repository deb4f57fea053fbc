import os

import table_files as t

h = t.header("people.dbf")
t.expect(h["count"] == 0 and t.ends_with_file_end("people.dbf") and os.path.getsize("people.dbf") == h["header"] + 1,
         "ZAP leaves the header and the end mark: %s" % h)
t.expect(t.records("people.dbf") == [], "dbfread reads no records")
t.expect(h["date"] == t.today(), "ZAP dates the table today")
t.expect(os.path.getsize(t.on_disk("people.dbt")) == 513, "the memo file is emptied to its first block")
report = t.verify_index("byname.otx", [])
t.expect(report["ok"] and report["page_count"] == 1, "the order is emptied: %s" % report)
t.expect(open("probe.txt").read() == "refused", "the zapped table stays the page's own")
for name in ("common.dbf", "readonly.dbf", "empty.dbf"):
    t.expect(open(name, "rb").read() == open(name + ".before", "rb").read(), "%s changed" % name)
t.done()
