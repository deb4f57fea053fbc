<%
PROCEDURE USEREXIT
?? "[exit]"
RETURN

FUNCTION USERERROR
PARAMETERS code, text, operand, source, line, proc
?? "[usererror " + text + " " + operand + " " + source + " " + proc + "]"
RETURN .F.
%>
