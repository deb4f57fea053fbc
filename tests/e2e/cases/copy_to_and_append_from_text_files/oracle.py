import csv
import datetime

import table_files as t

source = [dict(r) for r in t.records("source.dbf")]


def as_text(r):
    return [r["NAME"], str(r["QTY"]), r["BORN"].strftime("%Y%m%d") if r["BORN"] else "", "T" if r["OK"] else "F"]


with open("PLAIN.TXT", newline="", encoding="cp860") as f:
    rows = [row for row in csv.reader(f) if row != ["\x1a"]]
t.expect(rows == [as_text(r) for r in source], "Python's csv reads the records back: %s" % rows)
for n in range(1, 5):
    back = [dict(r) for r in t.records("back%d.dbf" % n)]
    t.expect(back == source, "APPEND FROM gives the records back (back%d): %s" % (n, back))
python = [dict(r) for r in t.records("back5.dbf")]
t.expect(python == [{"NAME": "de f", "QTY": 7, "BORN": datetime.date(2001, 2, 3), "OK": True},
                    {"NAME": "gh", "QTY": -12, "BORN": None, "OK": False}], "lines of Python's csv: %s" % python)
short = [dict(r) for r in t.records("shortsdf.dbf")]
t.expect(short == [{"NAME": "abcde", "QTY": 42, "BORN": datetime.date(1999, 12, 31), "OK": True},
                   {"NAME": "xy", "QTY": 17, "BORN": None, "OK": None},
                   {"NAME": "z", "QTY": None, "BORN": None, "OK": None},
                   {"NAME": "", "QTY": None, "BORN": None, "OK": None}], "SDF lines shorter than the record: %s" % short)
three = [dict(r) for r in t.records("three.dbf")]
t.expect(three == [{"A": "abc", "B": 12, "C": "x,y"}, {"A": "ab", "B": 34, "C": "d"}, {"A": "", "B": None, "C": "e"}],
         "DELIMITED lines: %s" % three)
t.done()
