<%
PUBLIC fresh
? fresh
? COUNTARGS(1, "two")
? USEMISSING(1)
%>
