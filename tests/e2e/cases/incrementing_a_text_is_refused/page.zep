<%
s := "abc"
s++
%>
