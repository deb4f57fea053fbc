<%
PRIVATE total, count, x
total := 0
count := 3
ADDUP(@total, count)
? total, count
x := 5
BUMP(x)
? x
BUMP(@x)
? x
TWICE(@x)
? x
STEPS(@x)
? x
PROCEDURE ADDUP
PARAMETERS t, n
LOCAL i
FOR i := 1 TO n
  t := t + i
NEXT
t := t * 2
RETURN
PROCEDURE BUMP
PARAMETERS v
v := v + 1
v++
RETURN
PROCEDURE TWICE
PARAMETERS w
BUMP(@w)
w := w * 10
RETURN
PROCEDURE STEPS
PARAMETERS v
FOR v := v TO 100
  IF v % 7 = 0
    EXIT
  ENDIF
NEXT
RETURN
%>
