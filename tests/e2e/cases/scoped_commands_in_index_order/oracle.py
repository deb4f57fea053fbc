import table_files as t

deleted = sorted(r["NAME"] for r in t.records("people.dbf", deleted=True))
t.expect(deleted == ["CY", "DEE", "EVE"], "deleted: %r" % deleted)
t.done()
