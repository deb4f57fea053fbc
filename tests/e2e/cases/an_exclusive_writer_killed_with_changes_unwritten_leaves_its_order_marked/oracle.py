# The table reads whole, and its order, whose changes the table never got,
# says it is being updated instead of holding keys the table lacks.
import table_files as t

records = t.records("solo.dbf")
report = t.verify_index("solo.otx", [[r["CODE"].ljust(10), n] for n, r in enumerate(records, 1)])
t.expect(any("must be rebuilt" in e for e in report["errors"]), "solo.otx: %r" % report)
t.done()
