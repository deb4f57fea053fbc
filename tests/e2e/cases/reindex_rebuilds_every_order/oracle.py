import table_files as t

people = t.records_by_id("people.dbf")
born = lambda r: "hex:" + t.date_key(r["BORN"]).hex()
wants = {
    "byname.otx": [[r["NAME"], n] for n, (r, _) in people.items()],
    "byid.otx": [[float(r["ID"]), n] for n, (r, _) in people.items()],
    "byeven.otx": [[born(r), n] for n, (r, _) in people.items() if r["ID"] % 2 == 0],
}
for name, want in wants.items():
    report = t.verify_index(name, want)
    t.expect(report["ok"], "%s after REINDEX: %s" % (name, report))
    t.expect(report["unique"] == (1 if name == "byid.otx" else 0), "%s keeps its UNIQUE flag" % name)
t.expect(open("byname.otx", "rb").read() == open(t.on_disk("fresh.otx"), "rb").read(),
         "REINDEX gives what a fresh INDEX ON gives")
# Refused and failed rebuilds leave their files byte for byte.
for name in ("shname.otx", "shid.otx", "sheven.otx", "dupes.otx"):
    before = "dupes.before" if name == "dupes.otx" else name + ".before"
    t.expect(open(name, "rb").read() == open(before, "rb").read(), "%s changed" % name)
t.done()
