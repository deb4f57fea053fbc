import csv
import datetime

import table_files as t

SPEC = "NAME C(5); QTY N(4,0); BORN D; OK L"
ROWS = [("abc", 12, datetime.date(1999, 12, 31), True), ("xy", -3, None, False),
        ("cão", 0, datetime.date(2024, 2, 29), True)]
t.create("source.dbf", SPEC, ROWS)
for n in range(1, 6):
    t.create("back%d.dbf" % n, SPEC)
# Lines as Python's csv writes them, every text quoted.
with open("python.txt", "w", newline="", encoding="cp860") as f:
    w = csv.writer(f, quoting=csv.QUOTE_NONNUMERIC)
    w.writerow(["de f", 7, "20010203", "T"])
    w.writerow(["gh", -12, "", "F"])
t.create("shortsdf.dbf", SPEC)
with open("short.txt", "wb") as f:
    f.write(b"abcde  4219991231T\r\nxy   17\r\nz\r\n\r\n")
t.create("three.dbf", "A C(5); B N(4,0); C C(5)")
with open("three.txt", "wb") as f:
    f.write(b'"abc",12,"x,y"\r\nab"junk,34,"d"\r\n,,"e"\x1a"never",1,"read"\r\n')
