import table_files as t

people = t.records_by_id("people.dbf")
visits = t.records_by_id("visits.dbf")
seen = {}
for line in open("seen.txt", encoding="latin-1").read().splitlines():
    what, _, value = line.partition(":")
    seen[what] = value


def order(key, keep=lambda r, d: True):
    """The IDs in the order's sequence: by key, then by record number."""
    return [n for n, (r, d) in sorted(people.items(), key=lambda item: (key(item[1][0]), item[0])) if keep(r, d)]


def ids(numbers):
    return "".join("%d," % n for n in numbers)


name_key = lambda r: r["NAME"].ljust(8)
orders = {"BYNAME": name_key, "ALPHABETICAL": name_key, "CHAIN": name_key,
          "BYAGE": lambda r: r["AGE"] + 0.0, "BYBORN": lambda r: t.date_key(r["BORN"])}
for name, key in orders.items():
    walk = order(key)
    t.expect(seen.get(name + " forward 1") == ids(walk), name + " forward")
    t.expect(seen.get(name + " backward 1") == ids(reversed(walk)), name + " backward")
by_name = order(name_key)
t.expect(seen.get("BYNAME forward 7") == ids(by_name[0::7]), "SKIP 7 through the name order")
t.expect(seen.get("BYNAME backward 7") == ids(list(reversed(by_name))[0::7]), "SKIP -7 through the name order")
visible = order(name_key, lambda r, d: not d)
t.expect(seen.get("BYNAME visible forward 1") == ids(visible), "SET DELETED ON forward")
t.expect(seen.get("BYNAME visible backward 1") == ids(reversed(visible)), "SET DELETED ON backward")
positive = order(name_key, lambda r, d: r["AGE"] > 0)
t.expect(seen.get("BYNAME positive forward 1") == ids(positive), "SET FILTER forward")
t.expect(seen.get("BYNAME positive backward 1") == ids(reversed(positive)), "SET FILTER backward")
for n, (r, _) in people.items():
    same_age = min(m for m, (p, _) in people.items() if p["AGE"] == r["AGE"])
    t.expect(seen.get("age %d" % n) == "T%d" % same_age, "SEEK of the age of record %d" % n)
    same_day = min(m for m, (p, _) in people.items() if p["BORN"] == r["BORN"])
    t.expect(seen.get("born %d" % n) == "T%d" % same_day, "SEEK of the birthday of record %d" % n)
for n in range(1, len(people) + 1, 13):
    first = min(m for m, (p, _) in people.items() if p["NAME"] == people[n][0]["NAME"])
    t.expect(seen.get("chain %d" % n) == "T%d" % first, "SEEK in the 25-level tree of record %d" % n)
for n, (v, _) in visits.items():
    found = [m for m, (p, _) in people.items() if p["NAME"] == v["PNAME"]]
    t.expect(seen.get("visit %d" % n) == str(min(found) if found else len(people) + 1),
             "the relation of visit %d" % n)
t.done()
