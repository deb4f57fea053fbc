<%
? STREXPAND("{$}", "x")
? STREXPAND("{$}")
? "not reached"
%>
