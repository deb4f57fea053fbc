<%
one := "1"
two := "&one.&one."
? "[&two.]"
self := "<&self>"
? "[&self]"
? "not reached"
%>
