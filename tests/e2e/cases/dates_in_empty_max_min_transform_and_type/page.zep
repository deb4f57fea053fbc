<%
d := STOD("19991231")
e := STOD("20000101")
t := CTOT("31/12/99 13:26:20")
? EMPTY(CTOD("")), EMPTY(STOD("")), EMPTY(d), EMPTY(DTOT(CTOD(""))), EMPTY(t)
? MAX(d, e), MIN(d, e), MAX(e, d), MIN(CTOD(""), d), MAX(CTOD(""), d)
? TYPE("d"), TYPE("t"), TYPE("CTOD('')"), TYPE("DATE()")
? "[" + TRANSFORM(d, "") + "]", "[" + TRANSFORM(d, "@E") + "]"
? "[" + TRANSFORM(t, "") + "]", "[" + TRANSFORM(t, "@E") + "]"
SET DATE AMERICAN
SET CENTURY ON
? "[" + TRANSFORM(d, "") + "]", "[" + TRANSFORM(d, "@E") + "]"
? "[" + TRANSFORM(t, "") + "]", "[" + TRANSFORM(t, "@E") + "]"
? "[" + TRANSFORM(CTOD(""), "@E") + "]"
* A date and a number have no order.
? MAX(d, 1)
%>
