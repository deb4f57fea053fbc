<%
LOCAL i, t, j, x
DECLARE a[5], b[2,3]
FOR i := 1 TO 5
  a[i] := i * 3
NEXT
t := 0
FOR i := 1 TO 5
  t := t + a[i]
NEXT
? t
a[2] := 65535
a[3] := a[2] + 1
t := 0
FOR i := 1 TO 5
  t := t - a[i]
NEXT
? t, a[3]
a[1] := "text"
a[1] := 7
? a[1]
FOR i := 1 TO 2
  b[i, 3] := i
NEXT
? b[1, 3], b[2, 3]
j := 2.7
a[j] := 9
? a[2]
x := 0
x := x + a[j]
x := x * a[1]
? x
i := 6
a[i] := 1
? "never"
%>
