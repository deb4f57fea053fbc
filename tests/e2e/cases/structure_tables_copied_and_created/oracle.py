import os

import dbf

import table_files as t


def opens_in_python_dbf(name):
    table = dbf.Table(t.on_disk(name))
    table.open(dbf.READ_ONLY)
    count = len(table)
    table.close()
    return count == 0


picked = t.on_disk("picked.dbf")
t.expect(t.fields(picked) == [("NAME", "C", 8, 0), ("NOTES", "M", 10, 0)], "COPY STRUCTURE FIELDS: %s" % t.fields(picked))
t.expect(t.header(picked)["version"] == 0x83 and os.path.exists(t.on_disk("picked.dbt")), "a memo field brings 0x83 and the memo file")
t.expect(opens_in_python_dbf("picked.dbf"), "python3-dbf opens the copied structure")
ext = t.on_disk("described.dbf")
t.expect(t.fields(ext) == [("FIELD_NAME", "C", 10, 0), ("FIELD_TYPE", "C", 1, 0), ("FIELD_LEN", "N", 3, 0),
                           ("FIELD_DEC", "N", 3, 0)], "the structure table's fields: %s" % t.fields(ext))
rows = [(r["FIELD_NAME"], r["FIELD_TYPE"], r["FIELD_LEN"], r["FIELD_DEC"]) for r in t.records(ext)]
t.expect(rows == [("NAME", "C", 20, 0), ("PRICE", "N", 8, 2)], "COPY STRUCTURE EXTENDED: %s" % rows)
t.expect(t.header(ext)["version"] == 0x03, "a table we create carries 0x03")
blank = t.on_disk("blank.dbf")
t.expect(t.fields(blank) == t.fields(ext), "CREATE makes a structure table")
t.expect(t.fields(t.on_disk("fromblank.dbf")) == [("CODE", "C", 6, 0)], "CREATE FROM a structure table we wrote")
made = t.on_disk("frompython.dbf")
t.expect(t.fields(made) == [("ID", "N", 5, 0), ("NAME", "C", 12, 0), ("BORN", "D", 8, 0), ("OK", "L", 1, 0),
                            ("NOTES", "M", 10, 0), ("PRICE", "N", 9, 3)], "CREATE FROM python3-dbf's table: %s" % t.fields(made))
t.expect(t.header(made)["version"] == 0x83 and opens_in_python_dbf("frompython.dbf"), "the new memo table opens")
left = [f for f in os.listdir(".") if f.upper().startswith("NEVER")]
t.expect(left == [], "a refused CREATE FROM makes no file: %s" % left)
t.done()
