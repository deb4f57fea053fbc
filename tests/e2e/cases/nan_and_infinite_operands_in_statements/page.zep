<%
LOCAL x, y, z, i, k
x := 1 / 0
y := 0 / 0
z := x - x
? x, y, z, -x
IF y < 1
  ? "nan < 1"
ELSE
  ? "nan not < 1"
ENDIF
IF y = y
  ? "nan = nan"
ELSE
  ? "nan <> nan"
ENDIF
IF y > 1
  ? "nan > 1"
ELSE
  ? "nan not > 1"
ENDIF
IF x > 1000000
  ? "inf > 1000000"
ENDIF
k := 0
FOR i := 1 TO y
  k := k + 1
NEXT
? "FOR to nan:", k, i
k := 0
FOR i := 1 TO x
  k := k + 1
  IF k = 3
    EXIT
  ENDIF
NEXT
? "FOR to inf:", k, i
z := y + 1
? z, z * 0, x * 0, x + x, x - 1, -x + x
z := x
z++
? z
%>
