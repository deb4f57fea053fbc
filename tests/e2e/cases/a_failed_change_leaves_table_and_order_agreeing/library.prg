<%
PROCEDURE USEREXIT
RETURN

* The key of the orders: the name, and a type conflict for a record whose
* price is negative, so that the key itself fails.
FUNCTION NAMEKEY
PARAMETERS cName, nPrice
IF nPrice < 0
  RETURN cName + nPrice
ENDIF
RETURN cName
%>
