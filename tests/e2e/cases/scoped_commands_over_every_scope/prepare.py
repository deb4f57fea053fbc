# Ten records, ID 1-10 and V = 10 x ID; records 3 and 7 deleted with the
# usual "*", record 5 with "#" as other tools mark them.
import table_files as t

t.create("base.dbf", "ID N(3,0); V N(4,0)", [(n, 10 * n) for n in range(1, 11)])
t.mark_deleted("base.dbf", {3: b"*", 5: b"#", 7: b"*"})
