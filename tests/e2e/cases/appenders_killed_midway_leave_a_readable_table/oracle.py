import table_files as t

records = t.records("entries.dbf")
for w in ("s1", "s2"):
    mine = [r for r in records if r["WRITER"] == w]
    t.expect([r["N"] for r in mine] == list(range(1, 301)), "%s's records are all there, once each" % w)
    bad = [(r["N"], r["NOTE"]) for r in mine if (r["NOTE"] or "") != (w + " ") * (r["N"] % 200)]
    t.expect(not bad, "%s's memos are whole: %r" % (w, bad[:3]))
for r in records:
    if r["WRITER"] in ("k1", "k2") and r["NOTE"]:
        t.expect(r["NOTE"] == (r["WRITER"] + " ") * (r["N"] % 200), "a killed appender's memo is whole or none")
t.done()
