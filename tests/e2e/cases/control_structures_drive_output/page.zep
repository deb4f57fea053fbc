<%
FOR i := 1 TO 3
  IF i = 2
    ?? HTML "two"
  ELSE
    ?? HTML "other"
  ENDIF
NEXT
n := 0
DO WHILE n < 3
  n := n + 1
ENDDO
DO CASE
CASE n = 3
  ? "n is three"
OTHERWISE
  ? "n is not three"
ENDCASE
DO SHOW WITH n
PROCEDURE SHOW
PARAMETERS v
? "shown", v
RETURN
%>
