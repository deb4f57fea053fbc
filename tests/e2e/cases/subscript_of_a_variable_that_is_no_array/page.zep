<%
x := 5
? "before"
? x[1]
%>
