import table_files as t

# SET DELMARK changes only what LIST shows: the file keeps "*".
t.expect(t.marks("people.dbf") == b" ** ", "marks %r" % t.marks("people.dbf"))
deleted = [r["NAME"] for r in t.records("people.dbf", deleted=True)]
t.expect(deleted == ["Bob <b>", "Cy"], "deleted: %r" % deleted)
t.done()
