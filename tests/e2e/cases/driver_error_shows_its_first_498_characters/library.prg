<%
PROCEDURE USEREXIT
?? "[exit]"
RETURN
%>
<%
FUNCTION USERERROR
PARAMETERS code, text, operand, source, line, proc
?? "[offered " + text + ": " + operand + "]"
RETURN .T.
%>
