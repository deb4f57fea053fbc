<%
* ACOPY (the default form keeps an existing target)
a := {1, 2, 3}
l := ACOPY(a, @b)
? l, J(b)
c := {9, 9}
l := ACOPY(a, @c)
? l, J(c)
d := {0, 0, 0, 0, 0}
l := ACOPY(a, @d, 2, 2, 3)
? l, J(d)
l := ACOPY(a, @d, 4)
l2 := ACOPY(a, @d, 3, 5, 5)
? l, l2, J(d)
* MCOPY
DECLARE m[2, 3]
AFILL(m, 7)
m[2, 3] := "x"
z := 5
l := MCOPY(m, @n)
? l, ADIM(n), J(n)
l := MCOPY(z, @n)
n[1, 1] := 0
? l, J(n), J(m)
* AFILL
f := {1, 2, 3, 4, 5}
l := AFILL(f, "x", 2, 2)
? l, J(f)
l := AFILL(f, 0, 4, 5)
? l, J(f)
? AFILL(f, 1, 6)
* ADEL and AINS bounds
g := {1, 2, 3}
l := ADEL(g, 2)
? l, J(g)
l := ADEL(g, 4)
l2 := ADEL(g, 1, 4)
? l, l2, J(g)
g := {1, 2, 3}
l := AINS(g, 1, 4)
l2 := AINS(g, 4)
? l, l2, J(g)
l := AINS(g, 0)
? l, J(g)
l := AINS(g, 2, 2)
? l, J(g)
h := {1, 2, 3, 4, 5}
l := ADEL(h, 2, 3)
? l, J(h)
l := ADEL(h, 5, 2)
l2 := ADEL(h, 5, 1)
? l, l2, J(h)
* MDEL and MINS along the last dimension; ADEL of whole rows
DECLARE t[2, 3]
FOR i := 1 TO 2
  FOR k := 1 TO 3
    t[i, k] := i * 10 + k
  NEXT
NEXT
l := MDEL(t, 2)
? l, J(t)
l := MINS(t, 1)
? l, J(t)
l := MDEL(t, 4)
l2 := MINS(t, 2, 3)
? l, l2, J(t)
l := ADEL(t, 1)
? l, J(t)
l := AINS(t[1], 2)
? l, J(t)
g := {1, 2, 3}
l := MDEL(g, 1)
? l, J(g)
* AREDIM
r := {1, 2, 3}
AREDIM(@r, 5)
? J(r)
AREDIM(@r, 2)
? J(r)
AREDIM(@r, 0)
? TYPE("r")
AREDIM(@q, 3)
? J(q)
AREDIM(@w, 0)
? TYPE("w")
DECLARE u[2, 2]
u[2, 2] := 4
AREDIM(@u, 3)
? J(u)
* AXCHG
x := {1, 2, 3}
AXCHG(x, 1, 3)
? J(x)
AXCHG(x, 0, 3)
AXCHG(x, 1, 4)
? J(x)
AXCHG(u, 2, 3)
? J(u)
* ALEN and ADIM of levels
DECLARE cube[2, 3, 4]
? ALEN(cube), ALEN(cube[2]), ALEN(cube[2, 3]), ADIM(cube), ADIM(cube[1])
%>
