<%
PROCEDURE USEREXIT
? "userexit ran"
RETURN
%>
