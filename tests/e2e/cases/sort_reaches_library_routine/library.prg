<%
PROCEDURE USEREXIT
RETURN

FUNCTION KVN_SORT
PARAMETERS cTo, aNames, aOrders, aCases, cArea
? "sort", PCOUNT(), "[" + cTo + "]", cArea
? aNames[1], aOrders[1], aCases[1]
? aNames[2], aOrders[2], aCases[2]
aNames[1] := "changed"
RETURN .T.
%>
