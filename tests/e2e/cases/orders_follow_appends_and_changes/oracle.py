import table_files as t
import order_keys as k

records = t.records("people.dbf")
t.expect([r["ID"] for r in records] == [1, 2, 30, 4, 5, 7, 8], "the ids are %r" % [r["ID"] for r in records])
k.verify_all("people.dbf")
t.done()
