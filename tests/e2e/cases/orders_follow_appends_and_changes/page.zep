<%
* Appends and changes under six orders: a text, a number, a date, one with
* a FOR condition, one of a TRIM() key and a UNIQUE one; each SEEK shows
* the record it finds, 0 for none.
SET DECIMALS TO 0
USE people SHARED INDEX byname, byage, byborn, adults, trimmed, uniqueid
? "FLOCK():", FLOCK()
APPEND BLANK
REPLACE id WITH 5, name WITH "EVANS", age WITH 42, born WITH STOD("19800101")
GOTO 2
REPLACE name WITH "BROWN", age WITH 19
GOTO 1
REPLACE age WITH 10
SET ORDER TO 1
? "byname:", AT_KEY("EVANS"), AT_KEY("BAKER"), AT_KEY("BROWN")
SET ORDER TO 2
? "byage:", AT_KEY(42), AT_KEY(-4), AT_KEY(19), AT_KEY(10), AT_KEY(30.5)
SET ORDER TO 3
? "byborn:", AT_KEY(STOD("19800101")), AT_KEY(STOD("19600102"))
SET ORDER TO 4
? "adults:", AT_KEY("ADAMS"), AT_KEY("BROWN"), AT_KEY("EVANS")
SET ORDER TO 5
? "trimmed:", AT_KEY("EVANS-"), AT_KEY("BROWN-"), AT_KEY("BAKER-")
SET ORDER TO 6
GOTO 3
REPLACE id WITH 5
? "REPLACE id WITH 5 in record 3:", id, UNIQUEVIOL()
REPLACE id WITH 30
? "REPLACE id WITH 30:", id, UNIQUEVIOL()
APPEND BLANK
? "APPEND BLANK:", RECNO(), UNIQUEVIOL(), NETERR()
APPEND BLANK
? "APPEND BLANK again:", RECNO(), UNIQUEVIOL(), RECCOUNT()
REPLACE id WITH 7
APPEND BLANK
REPLACE id WITH 8, name WITH "FROST", age WITH 18
? "appended:", RECNO(), UNIQUEVIOL(), RECCOUNT()
GO TOP
n := ""
DO WHILE !EOF()
  n := n + LTRIM(STR(id)) + " "
  SKIP
ENDDO
? "uniqueid walk:", n

* The record SEEK finds for the key in the controlling order, 0 for none.
FUNCTION AT_KEY
PARAMETERS xKey
SEEK xKey
RETURN IIF(FOUND(), RECNO(), 0)
%>
