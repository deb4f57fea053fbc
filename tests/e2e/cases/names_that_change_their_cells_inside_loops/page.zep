<%
// Loops whose names are given other cells while they run: by the procedures
// they call, by variables created in the loop and by declarations in it.
LOCAL i, t, k
PRIVATE n
n := 1
t := 0
FOR i := 1 TO 4
  t := t + n
  SHADOW(i)
  t := t + n
NEXT
? t, n
? SUMDOWN(5)
t := 0
FOR i := 1 TO 3
  IF i = 2
    fresh := 10
  ENDIF
  IF i >= 2
    t := t + fresh
  ENDIF
NEXT
? t
FOR i := 1 TO 3
  DECLARE a[i + 1]
  a[i] := i * 2
  t := t + a[i]
NEXT
? t, LEN(a)
t := 0
FOR i := 1 TO 3
  BUMP(@t)
  t := t + 1
NEXT
? t
k := "m"
FOR i := 1 TO 2
  &k := i * 7
  t := t + m
NEXT
? t
%>
<%
PROCEDURE SHADOW(x)
PRIVATE n
LOCAL j
n := 100
FOR j := 1 TO x
  n := n + j
NEXT
RETURN

FUNCTION SUMDOWN(v)
LOCAL s
s := v
IF v > 1
  s := s + SUMDOWN(v - 1)
ENDIF
s := s + v
RETURN s

PROCEDURE BUMP(u)
LOCAL j
FOR j := 1 TO 2
  u := u + 10
NEXT
RETURN
%>
