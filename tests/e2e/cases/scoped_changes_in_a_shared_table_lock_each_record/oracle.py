import table_files as t

# DELETE ALL stopped at record 5, which another process held: records 1
# to 4 deleted, record 5 unchanged.
deleted = [r["ID"] for r in t.records("people.dbf", deleted=True)]
t.expect(deleted == [1, 2, 3, 4], "deleted: %r" % deleted)
live = [(r["ID"], r["NAME"]) for r in t.records("people.dbf")]
t.expect(live == [(5, "n5")], "live: %r" % live)
names = [r["NAME"] for r in t.records("people.dbf", deleted=True)]
t.expect(names == ["p1", "kept", "p3", "n4"], "names: %r" % names)
t.done()
