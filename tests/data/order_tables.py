#!/usr/bin/python3
"""Writes the tables and index files of the order tests into DIR, then reads
the tables back with python3-dbfread and prints what the orders must give:

  walk|FILE|all|id,id,...        every record in the order's sequence
  walk|FILE|visible|...          the records that are not deleted
  walk|FILE|positive|...         the records whose AGE is above 0
  seek|VALUE|id                  the first record of a numeric SEEK of VALUE
  relation|id|child id           the record of people a visit's PNAME finds

The records carry their record number in ID. The tables are written with
the standard library, the index files by otx_tool.py (in TOOLS_DIR): sound
ones in several shapes, ones whose header or pages are damaged, and ones of
the wrong signature.

usage: order_tables.py TOOLS_DIR DIR
"""
import datetime
import os
import shutil
import struct
import sys

sys.path.insert(0, sys.argv[1])
import otx_tool  # noqa: E402
from dbfread import DBF  # noqa: E402

out = sys.argv[2]

SURNAMES = ["ADAMS", "BAKER", "CLARK", "DAVIS", "EVANS", "FROST", "GREEN", "HOOD", "IRWIN", "JONES"]
AGES = [-12.5, -3.0, -0.0, 0.0, 0.25, 1.5, 2.0, 17.99, 18.0, 64.5, 100.0, -1e-2]
PEOPLE = 300


def table(name, fields, rows, deleted=()):
    """fields: (name, type, length, decimals); rows: lists of field bytes."""
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1
    head = struct.pack("<B3BIHH20x", 3, 124, 5, 17, len(rows), header_length, record_length)
    for fname, ftype, length, decimals in fields:
        head += fname.encode().ljust(11, b"\0") + ftype.encode() + bytes(4) + bytes([length, decimals]) + bytes(14)
    body = b"".join((b"*" if n + 1 in deleted else b" ") + b"".join(r) for n, r in enumerate(rows))
    with open(os.path.join(out, name), "wb") as f:
        f.write(head + b"\r" + body + b"\x1a")


def people_rows():
    rows, deleted = [], set()
    for i in range(PEOPLE):
        n = i + 1
        name = SURNAMES[(i * 7) % 10] + "ABCDE"[(i * 3) % 5]
        age = AGES[(i * 5) % len(AGES)]
        born = b" " * 8 if i % 11 == 4 else (datetime.date(1950, 1, 1) +
                                              datetime.timedelta(days=(i * 997) % 20000)).strftime("%Y%m%d").encode()
        rows.append([b"%5d" % n, name.encode().ljust(8), (b"%8.2f" % age), born])
        if i % 7 == 3:
            deleted.add(n)
    return rows, deleted


def read(name):
    """Every record as dbfread gives it, by ID, with its deletion."""
    t = DBF(os.path.join(out, name), load=True)
    records = {int(r["ID"]): (dict(r), False) for r in t.records}
    records.update({int(r["ID"]): (dict(r), True) for r in t.deleted})
    return records


def text_key(value, length):
    return value.encode("latin-1").ljust(length)[:length]


def date_key(value):
    return b" " * 8 if value is None else value.strftime("%Y%m%d").encode()


def write_index(name, spec):
    otx_tool.write(os.path.join(out, name), spec)


def entries(records, key, keep=lambda r: True):
    return [["hex:" + key(r).hex(), n] for n, (r, _) in sorted(records.items()) if keep(r)]


def walk(name, label, records, order, keep=lambda r, d: True):
    """The line of the IDs in the order (key, then record number) that `keep`
    lets through."""
    ids = [n for n, (r, d) in sorted(records.items(), key=lambda item: (order(item[1][0]), item[0]))
           if keep(r, d)]
    return "walk|%s|%s|%s" % (name, label, ",".join(str(n) for n in ids))


def main():
    rows, deleted = people_rows()
    fields = [("ID", "N", 5, 0), ("NAME", "C", 8, 0), ("AGE", "N", 8, 2), ("BORN", "D", 8, 0)]
    table("people.dbf", fields, rows, deleted)
    people = read("people.dbf")

    by_name = entries(people, lambda r: text_key(r["NAME"], 8))
    sparse = {"key_length": 8, "key": "NAME", "shape": "sparse", "fill": 3, "inner_fill": 3}
    write_index("byname.otx", dict(sparse, entries=by_name))
    write_index("alphabetical.otx", {"key_length": 8, "key": "NAME", "entries": by_name})
    write_index("byage.otx", {"numeric": True, "key": "AGE",
                              "entries": [[r["AGE"], n] for n, (r, _) in sorted(people.items())]})
    write_index("byborn.otx", {"key_length": 8, "key": "BORN",
                               "entries": entries(people, lambda r: date_key(r["BORN"]))})
    write_index("adults.otx", {"key_length": 8, "key": "NAME", "for": "AGE >= 18",
                               "entries": entries(people, lambda r: text_key(r["NAME"], 8),
                                                  lambda r: r["AGE"] >= 18)})
    write_index("chain.otx", {"key_length": 8, "key": "NAME", "chain_levels": 25, "entries": by_name})
    # Key expressions giving texts shorter and longer than the key length.
    write_index("widened.otx", {"key_length": 10, "key": "NAME",
                                "entries": entries(people, lambda r: text_key(r["NAME"], 10))})
    write_index("doubled.otx", {"key_length": 8, "key": "NAME + NAME", "entries": by_name})
    # Numbers under the text signature, in the older little-endian bytes.
    write_index("rawage.otx", {"raw_numbers": True, "key": "AGE",
                               "entries": [[r["AGE"], n] for n, (r, _) in sorted(people.items())]})
    write_index("oldformat.otx", dict(sparse, entries=by_name, signature=0x90))
    write_index("unknownformat.otx", dict(sparse, entries=by_name, signature=0x41))
    write_index("logical.otx", {"key_length": 2, "key": ".T.", "entries": []})
    write_index("unique.otx", {"key_length": 8, "key": "NAME", "unique": True,
                               "entries": [e for e in by_name if e[1] <= 10]})
    for n in range(1, 17):
        shutil.copy(os.path.join(out, "alphabetical.otx"), os.path.join(out, "order%d.otx" % n))
    for kind in ("truncated-header", "truncated-page", "count-above-k", "child-out-of-range", "child-loop",
                 "texts-without-nul"):
        path = os.path.join(out, "damaged-%s.otx" % kind)
        shutil.copy(os.path.join(out, "byname.otx"), path)
        otx_tool.damage(path, kind)

    name_order = lambda r: text_key(r["NAME"], 8)
    for name, order in (("byname", name_order), ("alphabetical", name_order), ("chain", name_order),
                        ("byage", lambda r: r["AGE"] + 0.0),
                        ("byborn", lambda r: date_key(r["BORN"]))):
        print(walk(name, "all", people, order))
    print(walk("byname", "visible", people, name_order, lambda r, d: not d))
    print(walk("byname", "positive", people, name_order, lambda r, d: r["AGE"] > 0))
    print(walk("adults", "all", people, name_order, lambda r, d: r["AGE"] >= 18))
    for age in sorted(set(r["AGE"] + 0.0 for r, _ in people.values())):
        first = min(n for n, (r, _) in people.items() if r["AGE"] == age)
        print("seek|%r|%d" % (age, first))

    # The key table of the SEEK cases: equal keys, a key that begins another,
    # one held only by a deleted record.
    seek_names = [b"AB  ", b"ABC ", b"ABC ", b"ABCD", b"DEL ", b"E   "]
    table("seeks.dbf", [("ID", "N", 5, 0), ("NAME", "C", 4, 0)],
          [[b"%5d" % (n + 1), k] for n, k in enumerate(seek_names)], deleted={5})
    seeks = read("seeks.dbf")
    write_index("seeks.otx", {"key_length": 4, "key": "NAME",
                              "entries": entries(seeks, lambda r: text_key(r["NAME"], 4))})

    # Visits naming people: the relation finds the first record of the name.
    visit_names = ["JONESB", "ADAMSA", "NOBODY", "HOODC", "ADAMSA"]
    table("visits.dbf", [("ID", "N", 5, 0), ("PNAME", "C", 8, 0)],
          [[b"%5d" % (n + 1), v.encode().ljust(8)] for n, v in enumerate(visit_names)])
    for n, (r, _) in sorted(read("visits.dbf").items()):
        found = [m for m, (p, _) in people.items() if p["NAME"] == r["PNAME"]]
        print("relation|%d|%d" % (n, min(found) if found else PEOPLE + 1))


if __name__ == "__main__":
    main()
