Start
<%
? "one"
STOPHERE()
? "never"

FUNCTION STOPHERE
? "in function"
QUIT
RETURN .T.
%>
not reached
