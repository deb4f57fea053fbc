<%
USE people EXCLUSIVE
USE towns EXCLUSIVE NEW
SELECT people
name := 5
? "TYPE():", TYPE("name"), TYPE("age"), TYPE("born"), TYPE("ok"), TYPE("note"), TYPE("people->note")
? "TYPE() by alias:", TYPE("towns->town"), TYPE("towns.name"), TYPE("M->name"), TYPE("towns->nosuch"), TYPE("note + 'x'")
? "VTYPE():", VTYPE("name"), VTYPE("note"), VTYPE("towns->name"), VTYPE("M->name"), VTYPE("nosuch"), VTYPE("1 + 2")
SET PRECEDENCE TO VARIABLES
? "under PRECEDENCE VARIABLES:", TYPE("name"), VTYPE("name"), TYPE("people->name")
SET PRECEDENCE TO FIELDS
? "under PRECEDENCE FIELDS:", TYPE("name"), VTYPE("name")
* AFIELDS fills the arrays as far as they reach, and counts no further.
DECLARE n[5], t[5], l[5], d[5]
count := AFIELDS(n, t, l, d)
? "AFIELDS:", LTRIM(STR(count))
FOR i := 1 TO count
  ?? " " + n[i] + "/" + t[i] + "/" + LTRIM(STR(l[i])) + "/" + LTRIM(STR(d[i]))
NEXT
?
count := AFIELDS(n, t, , , "towns")
? "AFIELDS of towns:", LTRIM(STR(count)), n[1], t[1], n[2], t[2], n[3]
DECLARE short[2]
count := AFIELDS(short)
? "AFIELDS into two elements:", LTRIM(STR(count)), short[1], short[2]
count := MFIELDS(m, "towns")
? "MFIELDS of towns:", LTRIM(STR(count)), m[1, 1], m[1, 2], LTRIM(STR(m[1, 3])), m[2, 1], LTRIM(STR(m[2, 3]))
SET PRECEDENCE TO VARIABLES
count := MFIELDS(m)
? "MFIELDS under PRECEDENCE VARIABLES:", LTRIM(STR(count)), m[1, 1], m[5, 1], m[5, 2]
count := AFIELDS(n, , , , 2)
? "AFIELDS under PRECEDENCE VARIABLES:", LTRIM(STR(count)), n[1], n[2]
SELECT 5
? "no table:", AFIELDS(n), MFIELDS(m)
%>
