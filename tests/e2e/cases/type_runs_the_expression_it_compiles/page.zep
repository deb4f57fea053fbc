<%
? "before"
? TYPE("nosuch + 1")
? "after"
%>
