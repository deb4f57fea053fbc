<%
PROCEDURE USEREXIT
RETURN

* A sort that runs SORT itself: the inner call gets arrays of its own, and
* the outer call's are as they were after it.
FUNCTION KVN_SORT
PARAMETERS cTo, aNames, aOrders, aCases, cArea
IF cTo == "outer" .OR. cTo == "inner"
  ? cTo, aNames[1], aOrders[1], aCases[1], LEN(aNames)
ENDIF
IF cTo == "outer"
  SORT ON zip DESCENDING, town TO inner
  ? "outer again", aNames[1], aOrders[1], aCases[1], LEN(aNames)
ENDIF
RETURN .T.
%>
