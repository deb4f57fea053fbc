<%
SET DECIMALS TO 0
LOCAL x, y, i, n, total
PRIVATE p
DECLARE a[5], m[2, 3]
y := 7
x := 100 - y
? "100 - y:", x
x := y - 100
? "y - 100:", x
x := y
x := x - 10
? "x - 10:", x
x := x * y
? "x * y:", x
x := 65535
x := x + 1
? "65535 + 1:", x
p := 4
M->p := p + 1
? "M->p := p + 1:", p
p := M->p * 2
? "p := M->p * 2:", p
a[2] := 5
a[3] := y
FOR i := 1 TO 5 STEP 4
  a[i] := 9
NEXT
a[4] := 4
? "elements:", a[1], a[2], a[3], a[4], a[5]
FOR i := 1 TO 3
  m[2, i] := i * 10
  m[1, 2] := i
NEXT
? "two dimensions:", m[1, 2], m[2, 1], m[2, 2], m[2, 3]
total := 0
total := total + a[2]
? "total + a[2]:", total
FOR i := 1 TO 5
  total := total + a[i]
NEXT
? "total + a[i]:", total
i := 3
x := y + a[i]
? "y + a[i]:", x
x := y * a[3]
? "y * a[3]:", x
x := 10 - a[i]
? "10 - a[i]:", x
x := 1 + a[1]
? "1 + a[1]:", x
x := total - m[2, i]
? "total - m[2, i]:", x
IF 3 < y
  ? "3 < y"
ENDIF
IF y > 8
  ? "never: y > 8"
ENDIF
IF y = y
  ? "y = y"
ENDIF
IF 9 <= a[1]
  ? "9 <= a[1]"
ENDIF
? "3 - y:", 3 - y, "y * y:", y * y, "y / 2:", y / 2
n := 4
total := 0
FOR i := 1 TO n
  total := total + i
  n := 2
NEXT
? "limit changed in the loop:", i, total
total := 0
FOR i := 5 TO 1 STEP -1
  total := total * 10 + i
NEXT
? "down:", i, total
n := 2
total := 0
FOR i := 6 TO n STEP -2
  total := total * 10 + i
  a[i - 1] := i
NEXT
? "down to a variable:", i, total, a[1], a[3], a[5]
n := 0
i := 0
DO WHILE i < 10
  i := i + 1
  IF i % 3 = 0
    LOOP
  ENDIF
  n := n + i
ENDDO
? "DO WHILE with LOOP:", i, n
total := 0
n := 6
FOR i := 1 TO 8
  IF 10 - i < n
    total := total + 1
  ENDIF
  IF i * 2 > n
    total := total + 10
  ENDIF
  IF i + n = 9
    total := total + 100
  ENDIF
  IF i - 1 = y - 7
    total := total + 1000
  ENDIF
NEXT
? "conditions on operations:", total
x := 0 / 0
x := x + 1
IF x = x
  ? "never: nan + 1 equals itself"
ELSE
  ? "nan + 1 is nan"
ENDIF
IF 1 < x
  ? "never: 1 < nan"
ENDIF
IF 1 = x
  ? "never: 1 = nan"
ENDIF
x := 1 / 0
y := x
x := x * 0
IF x = x
  ? "never: inf * 0 equals itself"
ELSE
  ? "inf * 0 is nan"
ENDIF
x := 1 - y
IF x < -1000000
  ? "1 - inf is -inf"
ENDIF
a[2] := y
x := 2 - a[2]
IF x < -1000000
  ? "2 - a[2] is -inf"
ENDIF
total := 1
total := total + a[6]
? "never"
%>
