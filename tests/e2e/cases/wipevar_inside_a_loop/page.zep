<%
PUBLIC x, y
x := 0
y := 0
FOR i := 1 TO 5
  x := x + i
  IF i = 2
    WIPEVAR("Y")
  ENDIF
NEXT
? x
FOR i := 1 TO 5
  x := x + i
  ? x
  IF i = 3
    WIPEVAR("X")
  ENDIF
NEXT
? "never"
%>
