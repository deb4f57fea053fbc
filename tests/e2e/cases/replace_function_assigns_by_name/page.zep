<%
USE people EXCLUSIVE
USE towns EXCLUSIVE NEW
SELECT people
* The value text names the field or variable whose value is assigned.
done := REPLACE("name", " xname ")
? "NAME with XNAME:", done, TRIM(name)
xname := "from a variable"
SET PRECEDENCE TO VARIABLES
done := REPLACE("NAME", "XNAME")
? "under PRECEDENCE VARIABLES:", done, TRIM(name)
SET PRECEDENCE TO FIELDS
newage := 44
done := REPLACE("age", "M->newage")
? "a memory variable:", done, LTRIM(STR(age))
done := REPLACE("people->city", "towns.town")
? "another area's field:", done, TRIM(city)
DECLARE names[3], values[2]
names[1] := "city"
names[2] := "age"
names[3] := "name"
values[1] := "towns->town"
values[2] := "M.newage"
newage := 50
REPLACE city WITH "Evora", name WITH "Nobody"
done := REPLACE(names, values)
? "three names, two values:", done, TRIM(city), LTRIM(STR(age)), TRIM(name)
REPLACE city WITH "Evora"
values[1] := "not a name!"
values[2] := "xname"
done := REPLACE(names, values)
? "a text that is no name:", done, TRIM(city), LTRIM(STR(age))
names[1] := "age"
values[1] := "newage"
values[2] := ""
newage := 61
done := REPLACE(names, values)
? "an empty text:", done, LTRIM(STR(age)), TRIM(city)
done := REPLACE("nosuch", "xname")
? "not reached"
%>
