<%
? "before"
GIVENIL(, 1)
? "never"
FUNCTION GIVENIL
PARAMETERS a, b
x := a
RETURN b
%>
