import os
import stat

import table_files as t


def same(a, b):
    return open(a, "rb").read() == open(b, "rb").read()


def live(name):
    """The records of the table as it was, those not deleted, by dbfread."""
    return [dict(r) for r in t.records("before/" + name)]


def packed(name):
    t.expect([dict(r) for r in t.records(name)] == live(name), "%s holds its live records" % name)
    t.expect(t.records(name, deleted=True) == [], "%s holds no deleted record" % name)
    h = t.header(name)
    t.expect(h["count"] == len(live(name)) and t.ends_with_file_end(name), "%s: its header and end mark" % name)


packed("three.dbf")
report = t.verify_index("byname.otx", [[r["NAME"], n] for n, r in enumerate(t.records("three.dbf"), 1)])
t.expect(report["ok"] and report["entries"] == 2, "the open order holds the 2 records: %s" % report)
files = set(os.listdir("."))
t.expect(not any(f.upper().startswith("_THREE") for f in files), "plain PACK deletes its backup")
for name in ("memos.dbf", "nobackup.dbf", "customer.dbf"):
    packed(name)
    # Records point at the memos they had; the memo file is not touched.
    t.expect(same(t.on_disk(name[:-4] + ".dbt"), "before/" + name[:-4] + ".dbt"), "%s: the memo file changed" % name)
t.expect(same("_MEMOS.DBF", "before/memos.dbf") and same("_MEMOS.DBT", "before/memos.dbt"),
         "PACK BACKUP .T. keeps a byte copy of the table and its memo file")
t.expect(not any(f.upper().startswith("_NOBACKU") for f in files), "PACK NOBACKUP deletes its backup")
t.expect(same("_custome.dbf", "before/_custome.dbf"), "an existing backup name is never overwritten")
t.expect(same("_CUSTOME_1.DBF", "before/customer.dbf") and same("_CUSTOME_1.DBT", "before/customer.dbt"),
         "the backup takes a unique name when its own is taken")
t.expect(same("common.dbf", "before/common.dbf"), "a refused PACK changes nothing")
packed("private.dbf")
t.expect(stat.S_IMODE(os.stat("private.dbf").st_mode) == 0o640, "PACK keeps the table's permissions")
t.expect(same("badflag.dbf", "before/badflag.dbf"), "a backup flag of another type changes nothing")
leftovers = [f for f in files if f.startswith(".")]
t.expect(leftovers == [], "files left behind: %s" % leftovers)
t.done()
