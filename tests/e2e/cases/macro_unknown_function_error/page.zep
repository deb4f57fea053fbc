<%
x := "NOSUCH(1)"
? "before"
? &x
? "after"
%>
