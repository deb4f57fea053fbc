<%
* SET INDEX TO replaces the open orders, ADDITIVE adds to them, and the
* controlling order decides where the area stands and how it walks.
USE people EXCLUSIVE
GOTO 3
SET INDEX TO byname
ORDERS("SET INDEX TO byname")
GOTO 3
SET INDEX TO ADDITIVE byage
ORDERS("SET INDEX TO ADDITIVE byage")
GOTO 3
SET ORDER TO 2
ORDERS("SET ORDER TO 2")
GOTO 3
SET INDEX TO byage, byname
ORDERS("SET INDEX TO byage, byname")
GOTO 3
SET INDEX TO
ORDERS("SET INDEX TO alone")
SET INDEX TO byname
SET INDEX TO ADDITIVE byage
GOTO 3
CLOSE INDEX
ORDERS("CLOSE INDEX")

* The open orders, the controlling one, the record and the walk from the top.
PROCEDURE ORDERS(what)
LOCAL ids, n
? what + ":", LTRIM(STR(INDEXORD())), "[" + INDEXALIAS(1) + "]", "[" + INDEXALIAS(2) + "]", LTRIM(STR(RECNO()))
ids := ""
GO TOP
DO WHILE !EOF()
  ids := ids + LTRIM(STR(ID)) + " "
  SKIP
ENDDO
? "  walk:", ids
RETURN
%>
