import table_files as t

records = t.records("entries.dbf")
ids = sorted(int(r["ID"]) for r in records)
t.expect(len(records) == 8000, "8000 records, not %d" % len(records))
t.expect(ids == list(range(1, 8001)), "every id once")
bad = [r["ID"] for r in records
       if r["NOTE"] != ("memo %d " % r["ID"]) * (1 + ((int(r["ID"]) - 1) % 1000 + 1) % 70)]
t.expect(not bad, "the memos of ids %r are not intact" % bad[:5])
t.expect(t.ends_with_file_end("entries.dbf"), "the file ends with its end mark behind the last record")
t.done()
