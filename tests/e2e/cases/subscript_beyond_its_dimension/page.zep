<%
DECLARE a[3, 4]
? "before"
? a[2, 5]
%>
