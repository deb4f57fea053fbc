<%
LOCAL i, t
DECLARE a[3]
FOR i := 1 TO 3
  a[i] := i
NEXT
t := 0
FOR i := 1 TO 4
  t := t + a[i]
  ? t
NEXT
? "never"
%>
