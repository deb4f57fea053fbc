import table_files as t

names = [r["NAME"] for r in t.records("people.dbf")]
t.expect(names == ["Ann", "Bob", "Cy", ""], "people.dbf holds %r" % names)
t.done()
