<%
PROCEDURE USEREXIT
?? "[exit]"
RETURN

FUNCTION KVN_KDEBUG
? "the debugger routine was called"
RETURN .T.
%>
