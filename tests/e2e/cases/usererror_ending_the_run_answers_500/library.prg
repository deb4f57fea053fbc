<%
PROCEDURE USEREXIT
?? "[exit]"
RETURN

FUNCTION USERERROR
PARAMETERS code, text, operand, source, line, proc
?? "[usererror " + text + "]"
RETURN .F.
%>
