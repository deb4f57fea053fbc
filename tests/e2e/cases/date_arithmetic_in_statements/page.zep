<%
LOCAL d, e, n, i, x
d := CTOD("31/12/1999")
e := d + 1
? DTOC(d), DTOC(e), e - d, d - e
n := 0
FOR i := 1 TO 3
  d := d + 30
  n := n + (d - e)
NEXT
? DTOC(d), n
d++
? DTOC(d)
d--
d--
? DTOC(d)
IF d > e
  ? "later"
ENDIF
x := d + d
? x
x := d - 40
? DTOC(x)
%>
