<%
USE people EXCLUSIVE
USE towns EXCLUSIVE NEW
SELECT people
name := "a variable"
? "[" + FIELDCONT("name") + "]", "[" + FIELDCONT("M->name") + "]", "[" + FIELDCONT("m.name") + "]"
? "[" + FIELDCONT("towns->name") + "]", "[" + FIELDCONT("towns.name") + "]", "[" + FIELDCONT(" name ", "towns") + "]", "[" + FIELDCONT("name", "b") + "]"
? "[" + FIELDCONT("name", "M") + "]", "[" + FIELDCONT("people->name", "towns") + "]"
? "types:", TYPE("FIELDCONT('age')"), STR(FIELDCONT("age"), 3), DTOS(FIELDCONT("born")), FIELDCONT("ok"), FIELDCONT("note")
? "a name nothing has:"
? FIELDCONT("nosuch")
%>
