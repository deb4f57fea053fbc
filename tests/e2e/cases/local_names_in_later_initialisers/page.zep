<%
? SHOW("1")
? SHOW("2")
? COUNTER()
? COUNTER()

FUNCTION SHOW
PARAMETERS p
LOCAL a := "x" + p, b := a + "y", c[2], d := (c[1] := b + "z")
c[2] := d + "!"
RETURN a + "," + c[1] + "," + c[2]

FUNCTION COUNTER
STATIC s := "s", t := s + "t"
t := t + "!"
RETURN t
%>
