<% // Recursive calls: the 24th Fibonacci number, computed naively
? FIB(24)

FUNCTION FIB(n)
IF n < 2
  RETURN n
ENDIF
RETURN FIB(n - 1) + FIB(n - 2)
%>
