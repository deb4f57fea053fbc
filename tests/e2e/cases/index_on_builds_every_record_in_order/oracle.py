import table_files as t

seen = {}
for line in open("seen.txt", encoding="latin-1").read().splitlines():
    what, _, value = line.partition(":")
    seen[what] = value


def entries(table, key, keep=lambda n, r, d: True):
    return [[key(r), n] for n, (r, d) in t.records_by_id(table).items() if keep(n, r, d)]


def check(index, want, unique=False):
    report = t.verify_index(index, want)
    t.expect(report["ok"], "%s: %s" % (index, report))
    return report


def first_and_count(want):
    ordered = sorted((k.encode("cp860").ljust(20) if isinstance(k, str) else k, n) for k, n in want)
    return "%d:%d" % (ordered[0][1] if ordered else 1, len(ordered))


name = lambda r: r["NAME"]
for table in ("random", "sorted", "reversed", "equal", "big"):
    want = entries(table + ".dbf", name)
    check(table + ".otx", want)
    t.expect(seen.get(table) == first_and_count(want), "the walk through %s: %s" % (table, seen.get(table)))
# Equal keys stand in record order; the verifier checks every order by key
# and record number.
shape = check("shape.otx", entries("shape.dbf", lambda r: r["K2"]))
t.expect(shape["page_count"] == 3 and shape["root"] == 2, "150 two-byte keys: %s" % shape)
with open(t.on_disk("shape.otx"), "rb") as f:
    data = f.read()
counts = [int.from_bytes(data[1024 * (p + 1):1024 * (p + 1) + 2], "little") for p in range(3)]
t.expect(counts == [75, 74, 1], "leaves of 75 and 74 keys and a root of one: %s" % counts)
empty = check("empty.otx", [])
t.expect(empty["page_count"] == 1 and empty["entries"] == 0, "an empty table keeps one empty root: %s" % empty)
t.expect(seen.get("empty") == "TT", "an empty order is at its end and its beginning")
check("marked.otx", entries("marked.dbf", name))
even = entries("marked.dbf", name, lambda n, r, d: r["ID"] % 2 == 0)
check("markedfor.otx", even)
t.expect(seen.get("markedfor") == first_and_count(even), "the walk through the FOR order")
check("byage.otx", entries("values.dbf", lambda r: float(r["AGE"])))
check("byborn.otx", entries("values.dbf", lambda r: "hex:" + t.date_key(r["BORN"]).hex()))
check("built.otx", entries("missing.dbf", name))
t.expect(seen.get("built") == "NAME:1", "the order built from its KEY clause: %s" % seen.get("built"))
t.done()
