import table_files as t

for how in ("normal", "error"):
    a = [(r["ID"], r["NOTE"]) for r in t.records(how + "_a.dbf")]
    t.expect(a == [(1, "first"), (2, "second " + how)], "%s: the first table holds %r" % (how, a))
    b = [r["NAME"] for r in t.records(how + "_b.dbf")]
    t.expect(b == ["one", "two"], "%s: the second table holds %r" % (how, b))
    for side in ("a", "b"):
        name = "%s_%s.dbf" % (how, side)
        t.expect(t.ends_with_file_end(name), name + " ends with its end mark behind the new record")
        t.expect(t.header(name)["date"] == t.today(), name + " carries today's date")
t.done()
