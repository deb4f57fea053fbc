import table_files as t

t.expect(t.marks("people.dbf") == b" " * 102, "no record stays deleted: %r" % t.marks("people.dbf")[:4])
t.done()
