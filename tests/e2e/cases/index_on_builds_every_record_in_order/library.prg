<%
PROCEDURE USEREXIT
RETURN

* One line for the oracle: the order's name, the record it starts with and
* the records a walk through it meets.
PROCEDURE WALK(h, title)
LOCAL n, first
GO TOP
first := RECNO()
n := 0
DO WHILE !EOF()
  n := n + 1
  SKIP
ENDDO
FWRITE(h, title + ":" + LTRIM(STR(first)) + ":" + LTRIM(STR(n)) + CHR(10))
RETURN
%>
