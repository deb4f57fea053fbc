<%
$EXTENDED
* ACOPY re-makes a target shorter than the count; ACOPY_ would fill it.
a := {1, 2, 3}
c := {9, 9}
l := ACOPY(a, @c)
? l, J(c)
e := {8, 8, 8, 8}
l := ACOPY(a, @e, 2)
? l, J(e)
n := 5
l := ACOPY(a, @n, 2, 1)
? l, J(n)
* A source copied into its own variable is read before it is released.
l := ACOPY(a, @a, 1, 5)
? l, J(a)
DECLARE m[2, 2]
m[1, 1] := "first text longer than eight"
m[2, 2] := 22
l := MCOPY(m, @m)
? l, J(m)
l := ACOPY(a, @a[1])
? l, J(a)
%>
