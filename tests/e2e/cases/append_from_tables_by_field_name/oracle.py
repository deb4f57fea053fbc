import table_files as t

source = t.records_by_id("source.dbf")


def want(keep=lambda n, r: True, fields=("ID", "NAME", "NOTES")):
    """The target records: the source's fields of the target's names (NAME
    cut to 8), the target's own field blank, deleted records deleted."""
    out = []
    for n, (r, deleted) in source.items():
        if keep(n, r):
            row = {"ID": None, "NAME": "", "NOTES": "", "OTHER": ""}
            for f in fields:
                row[f] = r[f][:8] if f == "NAME" else r[f]
            out.append((row, deleted))
    return out


def got(name):
    return [(dict(r), d) for _, (r, d) in sorted(t.records_by_id(name).items())]


t.expect(got("whole.dbf") == want(), "APPEND FROM copies the common fields: %s" % got("whole.dbf")[:2])
t.expect(got("listed.dbf") == want(lambda n, r: r["ID"] > 3, ("ID", "NOTES")), "FIELDS and FOR")
t.expect(got("next3.dbf") == want(lambda n, r: n <= 3), "NEXT 3")
t.expect(got("while.dbf") == want(lambda n, r: r["ID"] < 4), "WHILE")
for name in ("common", "open", "case", "path", "link", "missing", "nosuch", "longname"):
    t.expect(t.header(name + ".dbf")["count"] == 0, "%s.dbf took records" % name)
# The UNIQUE order refused the second record's NAME: the first record whole,
# the second appended blank but for the ID copied before the NAME.
unique = got("single.dbf")
t.expect([(r["ID"], r["NAME"]) for r, _ in unique] == [(1, "NAME0000"), (2, "")], "a UNIQUE target: %s" % unique)
report = t.verify_index("byname.otx", [[r["NAME"], n] for n, (r, _) in enumerate(unique, 1)])
t.expect(report["ok"], "the UNIQUE order after the refusal: %s" % report)
t.done()
