<%
b := {1, {2, 3}, "a text longer than eight", .T.}
? b[1], b[3], b[4]
c := b[2]
? c[1], c[2]
c[1] := 20
inner := b[2]
? inner[1], c[1]
? TWO({1, 2}, {3, 4})
d := b
d[1] := 10
d[3] := "changed"
? b[1], d[1], b[3], d[3]
DECLARE g[2, 3]
g[2, 3] := "corner"
h := g
h[2, 3] := "other"
g[1, 1] := 5
? g[2, 3], h[2, 3], g[1, 1], h[1, 1]
n := 2
m := {n, n * 2, {n + 1}}
n := 7
? m[1], m[2]
FUNCTION TWO
PARAMETERS p, q
? p[1], p[2], q[1], q[2]
p[1] := 100
RETURN p[1] + q[2]
%>
