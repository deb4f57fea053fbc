<%
$EXTENDED
* Under the extended names AFIELDS makes each array anew, one element a
* field; a command takes no bare names there.
USE "people" EXCLUSIVE
USE "towns" EXCLUSIVE NEW
DECLARE n[1], t[1]
count := AFIELDS(n, t, , , "people")
? "AFIELDS re-made:", LTRIM(STR(count)), LTRIM(STR(LEN(n))), n[1], n[5], t[5]
count := AFIELDS(n)
? "AFIELDS of the current area:", LTRIM(STR(count)), LTRIM(STR(LEN(n))), n[2]
%>
