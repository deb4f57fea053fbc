<%
USE orders EXCLUSIVE
USE stock EXCLUSIVE NEW
GOTO 2
SELECT orders
APPEND BLANK
? "appended:", LTRIM(STR(RECNO())), LTRIM(STR(RECCOUNT())), EOF(), "[" + item + "]", STR(qty, 5, 1), DTOS(day), paid
* One REPLACE over two areas: the fields of each area are written together
* into that area's current record.
REPLACE id WITH 2, item WITH "ink", stock->left WITH stock->left - 3, qty WITH 1.25, ;
  day WITH STOD("20240229"), paid WITH .T., stock->item WITH "INK"
? "orders:", LTRIM(STR(id)), TRIM(item), STR(qty, 5, 1), DTOS(day), paid
? "stock:", TRIM(stock->item), LTRIM(STR(stock->left))
APPEND BLANK IN stock
REPLACE stock->item WITH "paper", stock->left WITH 500
? "stock now", LTRIM(STR(RECCOUNT(2))), "records, at", LTRIM(STR(RECNO(2)))
COMMIT
GO TOP
REPLACE item WITH "a much longer name than ten"
? "[" + item + "]"
%>
