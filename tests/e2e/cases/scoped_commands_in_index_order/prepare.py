# Five people out of name order, and an index of their names.
import table_files as t

ROWS = [("EVE", 45), ("BOB", 41), ("DEE", 52), ("ANN", 30), ("CY", 7)]
t.create("people.dbf", "NAME C(8); AGE N(3,0)", ROWS)
t.index("byname.otx", {"key_length": 8, "key": "NAME", "entries": [[name, n] for n, (name, _) in enumerate(ROWS, 1)]})
