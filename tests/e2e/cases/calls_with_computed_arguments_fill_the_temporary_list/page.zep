<%
// Each level leaves two arguments on the temporary list until it returns:
// the list fills a few levels down, and the call that finds it full ends
// the run with the error and line of any call.
? DEEP(0, 10)
? DEEP(0, 28)

FUNCTION DEEP(a, n)
IF n <= 0
  RETURN a
ENDIF
RETURN DEEP(a + 1, n - 1) + 1
%>
