<%
s := "abc"
? -s
%>
