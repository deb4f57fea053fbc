<%
n := 17857
? "before"
DECLARE big[n]
? "never"
%>
