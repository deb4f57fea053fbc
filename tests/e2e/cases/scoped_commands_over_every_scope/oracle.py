import table_files as t

# The mark written is "*", also where another tool's "#" stood.
t.expect(t.marks("d.dbf") == b"  * ******", "marks %r" % t.marks("d.dbf"))
deleted = [r["ID"] for r in t.records("d.dbf", deleted=True)]
t.expect(deleted == [3, 5, 6, 7, 8, 9, 10], "deleted: %r" % deleted)
t.expect(t.marks("base.dbf") == b"  * # *   ", "base.dbf unchanged: %r" % t.marks("base.dbf"))
t.done()
