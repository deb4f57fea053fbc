<%
? "start"
DEPTH(1)
? "never"

FUNCTION DEPTH
PARAMETERS n
IF n = 29
   ? "level 30 reached"
ENDIF
RETURN DEPTH(n + 1)
%>
