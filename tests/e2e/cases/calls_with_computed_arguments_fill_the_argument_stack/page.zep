<%
// Each level leaves thirteen argument words on the argument stack: it
// fills before the levels run out, and the call that finds it full ends
// the run with the error and line of any call.
? WIDE(5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)
? WIDE(28, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)

FUNCTION WIDE(n)
IF n <= 0
  RETURN PCOUNT()
ENDIF
RETURN WIDE(n - 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12) + 1
%>
