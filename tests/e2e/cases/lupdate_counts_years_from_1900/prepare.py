import table_files as t

# The header's date bytes: years since 1900, month, day.
for name, date in (("y99", (99, 12, 31)), ("y05", (5, 6, 7))):
    t.create(name + ".dbf", "NAME C(8)", [("x",)])
    with open(name + ".dbf", "r+b") as f:
        f.seek(1)
        f.write(bytes(date))
t.create("fresh.dbf", "NAME C(8)")
with open("fresh.dbf", "r+b") as f:
    f.seek(1)
    f.write(bytes((80, 1, 2)))
