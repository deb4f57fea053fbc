<%
// Each level leaves three operands on the value stack while it calls the
// next: the stack fills before the levels run out, and the call that finds
// it full ends the run with the error and line of any call.
? UP(5)
? UP(28)

FUNCTION UP(n)
IF n <= 0
  RETURN 0
ENDIF
RETURN n + (n * (n + UP(n - 1)))
%>
