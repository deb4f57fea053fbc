import table_files as t

names = [r["NAME"] for r in t.records("people.dbf")]
t.expect(names == ["Amy", "Bob"] + ["n%d" % i for i in range(1, 101)], "people.dbf holds %r" % names)
t.expect(t.ends_with_file_end("people.dbf"), "the file ends with its end mark behind the last record")
t.done()
