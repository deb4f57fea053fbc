<%
DECLARE a[3, 4]
? "before"
a[2, 3, 1] := 1
%>
