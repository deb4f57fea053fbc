<%
? "before"
DECLARE wide[100, 180]
? "never"
%>
