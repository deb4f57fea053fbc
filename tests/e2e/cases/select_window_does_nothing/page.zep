<%
? "before"
SELECT WINDOW w
SELECT WINDOW (nosuch)
? "after"
%>
