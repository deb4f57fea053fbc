<%
DECLARE a[3, 4]
FOR i := 1 TO 3
  FOR j := 1 TO 4
    a[i, j] := i * 10 + j
  NEXT
NEXT
? a[1, 1], a[2, 3], a[3, 4]
? a[3, 4] > a[2, 4], a[1, 1] = 11
most := 17856
DECLARE big[most]
big[most] := "last"
? big[most], big[1]
DECLARE cube[2, 3, 4]
cube[2, 3, 4] := "deep"
cube[1, 2, 3] := 123
? cube[2, 3, 4], cube[1, 2, 3], cube[1, 1, 1]
k := 2
? a[k, k + 1], a[k + 1, 1]
a[k, k] += 100
? a[2, 2]
a[1, 2]++
? a[1, 2]
DECLARE a[2]
? a[1], a[2]
%>
