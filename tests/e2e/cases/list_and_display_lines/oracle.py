import table_files as t

# SET DELMARK changes only what LIST shows: the file keeps "*".
t.expect(t.marks("people.dbf") == b" ** ", "marks %r" % t.marks("people.dbf"))
deleted = [r["NAME"] for r in t.records("people.dbf", deleted=True)]
t.expect(deleted == ["Bob <b>", "Cy"], "deleted: %r" % deleted)
with open("reports/DEFLT.TXT", "rb") as f:
    listed = f.read()
t.expect(listed == b"\r\n#Bob <b>  \r\n Dee      ", "reports/DEFLT.TXT: %r" % listed)
t.done()
