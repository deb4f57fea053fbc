import dbf

import table_files as t

source = t.records_by_id("source.dbf")
picked = t.on_disk("picked.dbf")
t.expect(t.fields(picked) == [("NAME", "C", 6, 0), ("NOTES", "M", 10, 0)], "the FIELDS copied: %s" % t.fields(picked))
t.expect(t.header(picked)["version"] == 0x83, "a memo field gives 0x83")
rows = [(dict(r), False) for r in t.records(picked)] + [(dict(r), True) for r in t.records(picked, deleted=True)]
want = [({"NAME": r["NAME"], "NOTES": r["NOTES"]}, d) for _, (r, d) in source.items()]
t.expect(sorted(rows, key=lambda x: x[0]["NAME"]) == sorted(want, key=lambda x: x[0]["NAME"]),
         "COPY TO FIELDS copies every record, memos too, deleted ones deleted")
table = dbf.Table(picked)
table.open(dbf.READ_ONLY)
t.expect(len(table) == len(source) and table.field_names == ["name", "notes"], "python3-dbf opens the copy")
table.close()
some = t.records_by_id(t.on_disk("some.dbf"))
t.expect(sorted(some) == [3, 4, 5] and some[4][1], "COPY TO FOR: %s" % sorted(some))
t.expect(open("other.dbf", "rb").read() == open("other.before", "rb").read(), "COPY TO onto the source changed it")
t.done()
