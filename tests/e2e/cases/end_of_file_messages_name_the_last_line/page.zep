A 12-line page with an IF left open:
<%
x := 1
IF x = 1
  ? "one"
ELSE
  ? "other"

FOR i := 1 TO 3
  ? i
NEXT
%>
