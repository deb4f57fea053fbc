<%
NAME := "hello"
x := "NAME"
? &x
x := "TWICE(21)"
? &x
y := "A B"
&y := "five"
? AB
n := "C"
&n.X := "sea"
? CX
w := "&y"
? &w
? "name is &NAME. now"
m := "m->NAME"
? &m

FUNCTION TWICE
PARAMETERS p
RETURN p + p
%>
