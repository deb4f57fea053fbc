import table_files as t

skipped = [r["NAME"] for r in t.records("skipped.dbf")]
t.expect(skipped == ["n1", "skip 0", "n3"], "SKIP 0 writes the record: %r" % skipped)
committed = [(r["ID"], r["NAME"]) for r in t.records("committed.dbf")]
t.expect(committed == [(1, "n1"), (2, "n2"), (3, "commit"), (4, "appended")],
         "COMMIT writes the changed and the appended record and the count: %r" % committed)
t.expect(t.ends_with_file_end("committed.dbf"), "COMMIT leaves the end mark behind the appended record")
kept = [r["NAME"] for r in t.records("kept.dbf")]
t.expect(kept == ["n1", "n2", "n3"], "a change nothing wrote stays out of the file: %r" % kept)
t.done()
