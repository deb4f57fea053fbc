<%
SET DECIMALS TO 2
LOCAL i, t
DECLARE a[4]
i := 2.5
a[i] := i
i := 3.99
a[i] := i
? a[2], a[3]
t := 0
FOR i := 1.5 TO 4.5
  a[i] := i
  t := t + a[i]
NEXT
? t, a[1], a[4]
i := 0
a[i] := i
%>
