Broken
<%
x := (1 +
%>
