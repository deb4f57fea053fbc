<%
LOCAL none
USE sales EXCLUSIVE
GOTO 3
n := -1
COUNT TO n FOR qty > 100
? "COUNT with no match:", n, LTRIM(STR(RECNO())), EOF()
COUNT TO n
? "COUNT:", n
GOTO 2
COUNT NEXT 2 TO n
? "COUNT NEXT 2:", n
SUM qty, price, qty * price TO a, b, c
? "SUM:", a, b, c
AVERAGE qty, price TO x, y
? "AVERAGE:", x, y
x := 99
AVERAGE qty TO x FOR qty > 100
? "AVERAGE over no record:", x
* A LOCAL without a value holds NIL.
SUM IIF(qty > 3, qty, none), qty TO s, t
? "SUM with NIL values:", s, t
GO TOP
SUM qty TO s WHILE qty < 5
? "SUM WHILE:", s
AVERAGE qty TO x REST
? "AVERAGE REST:", x
* NEXT counts the records a filter hides as it passes them.
SET FILTER TO qty <> 4
GO TOP
COUNT NEXT 3 TO n
? "COUNT NEXT 3, record 2 filtered:", n, LTRIM(STR(RECNO()))
SUM qty TO s
? "SUM under the filter:", s
SET FILTER TO
* A scoped command gives the current area back.
USE stock EXCLUSIVE NEW
SELECT 1
COUNT TO n IN 2 FOR qty > 3
? "COUNT IN 2:", n, LTRIM(STR(SELECT()))
%>
