# Five people in two towns; Cy's record is deleted.
import table_files as t

t.create("people.dbf", "NAME C(8); AGE N(3,0); TOWN C(8)",
         [("Ann", 30, "Rio"), ("Bob", 41, "Oslo"), ("Cy", 7, "Oslo"), ("Dee", 52, "Rio"), ("Eve", 45, "Oslo")])
t.mark_deleted("people.dbf", {3: b"*"})
t.create("towns.dbf", "NAME C(8)", [("Rio",), ("Oslo",)])
