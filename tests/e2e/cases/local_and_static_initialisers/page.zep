<%
? COUNTER()
? COUNTER()
? COUNTER()
? SHOW("1")
? SHOW("2")

FUNCTION COUNTER
STATIC s := "a"
s := s + "b"
RETURN s

FUNCTION SHOW
PARAMETERS p
LOCAL a := "x" + p
LOCAL b := a + "y", c
c := a + b
a := "changed"
RETURN c
%>
