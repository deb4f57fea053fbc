<%
* An empty date made by a function is the key an empty date field has.
USE people EXCLUSIVE INDEX byborn
SEEK CTOD("")
? "SEEK CTOD(''):", FOUND(), LTRIM(STR(RECNO()))
SKIP
? "then:", LTRIM(STR(RECNO()))
GOTO 5
SEEK STOD("")
? "SEEK STOD(''):", FOUND(), LTRIM(STR(RECNO()))
* An order whose key gives an empty date for record 3 holds it among the
* empty fields, in record order.
INDEX ON IIF(id = 3, CTOD(""), born) TO computed
ids := ""
DO WHILE !EOF()
  ids := ids + LTRIM(STR(id)) + " "
  SKIP
ENDDO
? "computed order:", ids
SEEK CTOD("")
? "SEEK CTOD(''):", FOUND(), LTRIM(STR(RECNO()))
SKIP 2
? "two on:", LTRIM(STR(RECNO()))
%>
