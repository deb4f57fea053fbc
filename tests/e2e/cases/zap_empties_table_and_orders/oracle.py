import os

import table_files as t

for table, memo, order, probe in (("people.dbf", "people.dbt", "byname.otx", "probe.txt"),
                                  ("locked.dbf", "locked.dbt", "lockedx.otx", "probe2.txt")):
    h = t.header(table)
    t.expect(h["count"] == 0 and t.ends_with_file_end(table) and os.path.getsize(table) == h["header"] + 1,
             "ZAP leaves the header and the end mark: %s %s" % (table, h))
    t.expect(t.records(table) == [], "dbfread reads no records of %s" % table)
    t.expect(h["date"] == t.today(), "ZAP dates %s today" % table)
    t.expect(os.path.getsize(t.on_disk(memo)) == 513, "the memo file %s is emptied to its first block" % memo)
    report = t.verify_index(order, [])
    t.expect(report["ok"] and report["page_count"] == 1, "the order %s is emptied: %s" % (order, report))
    t.expect(open(probe).read() == "refused", "the zapped %s stays the page's own" % table)
for name in ("common.dbf", "readonly.dbf", "empty.dbf"):
    t.expect(open(name, "rb").read() == open(name + ".before", "rb").read(), "%s changed" % name)
t.done()
