<%
e := {}
? "empty"
? e[1]
%>
