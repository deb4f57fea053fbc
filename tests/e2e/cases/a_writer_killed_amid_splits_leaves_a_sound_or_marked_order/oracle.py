# The table reads whole; each steady writer either finished or stopped on
# an error that says the order was left mid-change; the order is either
# sound and holds exactly the table's keys, or marked as being updated.
import table_files as t

records = t.records("entries.dbf")
for w in ("s1", "s2"):
    result = open(w + ".result").read().rstrip("\x1a")
    t.expect(result in ("done", "stopped by 36", "stopped by 47", "stopped by 59", "stopped by 84"),
             "%s: %s" % (w, result))
report = t.verify_index("bycode.otx", [[r["CODE"].ljust(10), n] for n, r in enumerate(records, 1)])
marked = any("must be rebuilt" in e for e in report["errors"])
t.expect(report["ok"] or marked, "bycode.otx: %s" % report["errors"])
open("order.state", "w").write("marked" if marked else "sound")
t.done()
