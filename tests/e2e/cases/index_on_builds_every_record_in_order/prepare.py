import datetime
import random

import table_files as t

# Tables of 20-character names in every order, one big enough that the sort
# spills its runs into files at the smallest memory, a table of 150 two-byte
# keys, an empty one, and one with deleted records under a filter.
rng = random.Random(37)
NAME = [("ID", "N", 6, 0), ("NAME", "C", 20, 0)]


def names(n, distinct):
    return ["K%09d" % rng.randrange(distinct) for _ in range(n)]


def write(table, keys, deleted=()):
    t.write_plain(table, NAME, [(i, k) for i, k in enumerate(keys, 1)], deleted=deleted)


random_names = names(3000, 10 ** 9)
write("random.dbf", random_names)
write("sorted.dbf", sorted(random_names))
write("reversed.dbf", sorted(random_names, reverse=True))
write("equal.dbf", ["THE SAME"] * 700)
write("big.dbf", names(60000, 10 ** 9))
write("missing.dbf", names(500, 300))
write("empty.dbf", [])
write("marked.dbf", names(400, 50), deleted=range(1, 401, 3))
t.write_plain("shape.dbf", [("ID", "N", 6, 0), ("K2", "C", 2, 0)],
              [(i + 1, chr(65 + i // 26) + chr(97 + i % 26)) for i in range(150)])
t.write_plain("values.dbf", [("ID", "N", 6, 0), ("AGE", "N", 8, 2), ("BORN", "D", 8, 0)],
              [(i + 1, rng.choice([-12.5, -0.01, 0, 0.25, 2, 17.99, 100]),
                None if i % 9 == 4 else datetime.date(1950, 1, 1) + datetime.timedelta(days=rng.randrange(20000)))
               for i in range(800)])
