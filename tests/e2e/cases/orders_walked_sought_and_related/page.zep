<%
h := FCREATE("seen.txt")
USE people INDEX byname, alphabetical, chain, byage, byborn EXCLUSIVE
? "opened:", LTRIM(STR(INDEXORD())), INDEXKEY(), "[" + INDEXFOR() + "]", INDEXALIAS(3)
? "INDEXKEY(4):", INDEXKEY(4), "INDEXALIAS(2):", INDEXALIAS(2), "INDEXALIAS(9):", "[" + INDEXALIAS(9) + "]"
? "the file of order 5:", INDEXALIAS(5, 0, .T.) == ZEPCONFIGVAR("ZEPDir") + "/data/BYBORN.OTX"
SET ORDER TO 2
? "SET ORDER TO 2:", LTRIM(STR(INDEXORD())), INDEXKEY()
SET ORDER TO TAG byage
? "SET ORDER TO TAG byage:", LTRIM(STR(INDEXORD())), INDEXKEY()
SET ORDER TO alphabetical
? "SET ORDER TO alphabetical:", LTRIM(STR(INDEXORD()))
n := 5
SET ORDER TO (n)
? "SET ORDER TO (n):", LTRIM(STR(INDEXORD())), INDEXKEY()
SET ORDER TO "0"
? "SET ORDER TO 0:", LTRIM(STR(INDEXORD())), "[" + INDEXKEY() + "]"
SELECT 2
? "no table:", "[" + INDEXKEY() + "]", "[" + INDEXFOR() + "]", "[" + INDEXALIAS() + "]", LTRIM(STR(INDEXORD()))
SELECT 1
FOR o := 1 TO 5
  SET ORDER TO (o)
  WALKS(h, INDEXALIAS(o), 1)
NEXT
SET ORDER TO 1
WALKS(h, "BYNAME", 7)
SET DELETED ON
WALKS(h, "BYNAME visible", 1)
SET DELETED OFF
SET FILTER TO AGE > 0
WALKS(h, "BYNAME positive", 1)
SET FILTER TO
FOR i := 1 TO RECCOUNT()
  SET ORDER TO 0
  GOTO i
  a := AGE
  b := BORN
  SET ORDER TO byage
  SEEK a
  NOTE(h, "age " + LTRIM(STR(i)) + ":" + IIF(FOUND(), "T", "F") + LTRIM(STR(RECNO())))
  SET ORDER TO byborn
  SEEK b
  NOTE(h, "born " + LTRIM(STR(i)) + ":" + IIF(FOUND(), "T", "F") + LTRIM(STR(RECNO())))
NEXT
SET ORDER TO chain
FOR i := 1 TO RECCOUNT() STEP 13
  SET ORDER TO 0
  GOTO i
  c := NAME
  SET ORDER TO chain
  SEEK c
  NOTE(h, "chain " + LTRIM(STR(i)) + ":" + IIF(FOUND(), "T", "F") + LTRIM(STR(RECNO())))
NEXT
SET ORDER TO 1
USE visits NEW
SET RELATION TO PNAME INTO people
DO WHILE !EOF()
  NOTE(h, "visit " + LTRIM(STR(ID)) + ":" + LTRIM(STR(people->(RECNO()))))
  SKIP
ENDDO
SELECT people
CLOSE INDEX
? "CLOSE INDEX:", LTRIM(STR(INDEXORD()))
GO TOP
? "natural order:", LTRIM(STR(RECNO()))
SKIP
? "then:", LTRIM(STR(RECNO()))
FCLOSE(h)
%>
