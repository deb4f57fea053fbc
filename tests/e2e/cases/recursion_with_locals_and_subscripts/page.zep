<%
DECLARE a[6]
? FACT(6)
FOR i := 1 TO 6
  ?? a[i]
NEXT
?
? DEPTH(3)
FUNCTION FACT
PARAMETERS n
LOCAL own
own := n
IF n <= 1
  a[1] := 1
  RETURN 1
ENDIF
a[n] := FACT(n - 1) * n
? "level", own
RETURN a[n]
FUNCTION DEPTH
PARAMETERS d
LOCAL tag := "d" + CHRS(d)
IF d > 0
  DEPTH(d - 1)
ENDIF
?? tag
RETURN d
FUNCTION CHRS
PARAMETERS v
IF v = 0
  RETURN "0"
ELSEIF v = 1
  RETURN "1"
ELSEIF v = 2
  RETURN "2"
ENDIF
RETURN "3"
%>
