Before
<%
p := ADDRESS("cmd_quit")
? "pointer made"
CALL(p)
? "not reached"
%>
