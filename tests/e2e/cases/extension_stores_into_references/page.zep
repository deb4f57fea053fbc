<%
LOADOEDLL("extension_probe")
i := "was text"
d := 0
t := 5
a := {1, 2, 3}
XSTORE(26, @i)
XSTORE(27, @d)
XSTORE(28, @t)
XSTORE(28, @fresh)
? i, d, t, fresh
XSTORE(28, @a, 2)
XSTORE(27, @a, 3)
? a[1], a[2], a[3]
XSTORE(26, a, 1)
? a[1]
? XSTORE(28, "no reference")
%>
