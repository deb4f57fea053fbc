"""The orders of people.dbf as the Python index tool writes them and as the
oracle expects them, from python3-dbfread's records."""
import table_files as t

ORDERS = {
    "byname": {"key_length": 10, "key": "NAME", "key_of": lambda r: r["NAME"].ljust(10)},
    "byage": {"key_length": 8, "key": "AGE", "numeric": True, "key_of": lambda r: r["AGE"] or 0},
    "byborn": {"key_length": 8, "key": "BORN", "key_of": lambda r: t.date_key(r["BORN"]).decode()},
    "adults": {"key_length": 10, "key": "NAME", "for": "AGE >= 18", "key_of": lambda r: r["NAME"].ljust(10),
               "holds": lambda r: (r["AGE"] or 0) >= 18},
    # The key's length is the one of the first record's: longer keys are
    # cut to it, shorter ones padded.
    "trimmed": {"key_length": 6, "key": "TRIM(NAME) + \"-\"", "key_of": lambda r: (r["NAME"].strip() + "-")[:6].ljust(6)},
    "uniqueid": {"key_length": 8, "key": "ID", "numeric": True, "unique": True, "key_of": lambda r: r["ID"] or 0},
}


def entries(table, name):
    o = ORDERS[name]
    holds = o.get("holds", lambda r: True)
    return [[o["key_of"](r), n] for n, r in enumerate(t.records(table), 1) if holds(r)]


def write_all(table):
    for name, o in ORDERS.items():
        layout = {key: value for key, value in o.items() if key not in ("key_of", "holds")}
        layout["entries"] = entries(table, name)
        t.index(name + ".otx", layout)


def verify_all(table):
    for name in ORDERS:
        report = t.verify_index(name + ".otx", entries(table, name))
        t.expect(report["ok"], "%s: %s" % (name, report["errors"]))
