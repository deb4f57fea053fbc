<% // Recursive calls: the 20th Fibonacci number computed naively, repeated
LOCAL round, x, repeats
repeats := 1
FOR round := 1 TO repeats
  x := FIB(20)
NEXT
? x

FUNCTION FIB(n)
IF n < 2
  RETURN n
ENDIF
RETURN FIB(n - 1) + FIB(n - 2)
%>
