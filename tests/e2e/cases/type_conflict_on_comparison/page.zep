<%
? "before"
t := .T.
n := 1
IF t = n
  ? "never"
ENDIF
%>
