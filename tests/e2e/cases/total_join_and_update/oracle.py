import table_files as t


def rows(name):
    return [dict(r) for r in t.records(t.on_disk(name))]


t.expect(rows("bykey.dbf") == [{"KEY": "A", "QTY": 3, "PRICE": 3.75, "NOTE": "one"},
                               {"KEY": "B", "QTY": 12, "PRICE": 10.75, "NOTE": "three"},
                               {"KEY": "AB", "QTY": 16, "PRICE": 1, "NOTE": "five"}], "TOTAL: %s" % rows("bykey.dbf"))
t.expect(rows("byqty.dbf") == [{"KEY": "A", "QTY": 3, "PRICE": 1.25, "NOTE": "one"},
                               {"KEY": "B", "QTY": 12, "PRICE": 10, "NOTE": "three"},
                               {"KEY": "AB", "QTY": 16, "PRICE": 1, "NOTE": "five"}], "TOTAL FIELDS: %s" % rows("byqty.dbf"))
t.expect(t.fields(t.on_disk("joined.dbf")) == [("NAME", "C", 6, 0), ("ITEM", "C", 6, 0)], "JOIN FIELDS from both")
t.expect(rows("joined.dbf") == [{"NAME": "BOB", "ITEM": "PEN"}, {"NAME": "ADA", "ITEM": "INK"},
                                {"NAME": "BOB", "ITEM": "PAD"}], "JOIN: %s" % rows("joined.dbf"))
t.expect(rows("wholeb.dbf") == [{"OID": 10, "PID": 2, "ITEM": "PEN"}, {"OID": 11, "PID": 1, "ITEM": "INK"},
                                {"OID": 12, "PID": 2, "ITEM": "PAD"}], "JOIN without FIELDS: %s" % rows("wholeb.dbf"))
t.expect(rows("stock.dbf") == [{"CODE": "AAA", "QTY": 13}, {"CODE": "BBB", "QTY": 20}, {"CODE": "CCC", "QTY": 34}],
         "UPDATE in sequence: %s" % rows("stock.dbf"))
report = t.verify_index("bycode.otx", [[r["CODE"], n] for n, r in enumerate(rows("stock.dbf"), 1)])
t.expect(report["ok"], "the target's order after UPDATE: %s" % report)
t.expect(rows("random.dbf") == [{"CODE": "AAA", "QTY": 13}, {"CODE": "BBB", "QTY": 20}, {"CODE": "CCC", "QTY": 34}],
         "UPDATE RANDOM: %s" % rows("random.dbf"))
t.done()
