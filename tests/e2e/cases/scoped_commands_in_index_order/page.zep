<%
* The walk follows the controlling order: ANN 4, BOB 2, CY 5, DEE 3, EVE 1.
USE people EXCLUSIVE INDEX byname
? "LIST:"
LIST name
?
SEEK "CY"
? "LIST NEXT 2 from CY:"
LIST NEXT 2 name
?
SEEK "BOB"
COUNT REST TO n WHILE name < "D"
? "COUNT REST WHILE name < D from BOB:", n
COUNT TO n FOR name < "D"
? "COUNT FOR name < D:", n
LOCATE FOR age > 40
? "LOCATE FOR age > 40:", FOUND(), LTRIM(STR(RECNO()))
CONTINUE
? "CONTINUE:", FOUND(), LTRIM(STR(RECNO()))
CONTINUE
? "CONTINUE:", FOUND(), LTRIM(STR(RECNO()))
CONTINUE
? "CONTINUE:", FOUND(), EOF()
? "LIST RECORD 2, then NEXT 2 from there:"
LIST RECORD 2 name
LIST NEXT 2 name
?
SEEK "CY"
DELETE REST
SUM age TO s FOR DELETED()
? "deleted from CY on, their ages:", s
%>
