<%
* ASCAN: texts under SET EXACT and with lExact, numbers of any form, other types
s := {"abc", "ab", 10, STOD("20240229"), .T., "AB ", "ab  "}
? ASCAN(s, "ab"), ASCAN(s, "ab", 1, 7, .T.), ASCAN(s, ""), ASCAN(s, "ab", 3), ASCAN(s, "ab", 3, 3)
? ASCAN(s, 10), ASCAN(s, 10.0), ASCAN(s, STOD("20240229")), ASCAN(s, .T.), ASCAN(s, .F.), ASCAN(s, "zz")
? ASCAN(s, "abc", 0), ASCAN(s, "ab", 8)
SET EXACT ON
? ASCAN(s, "ab"), ASCAN(s, "ab   "), ASCAN(s, "ab  ", 1, 7, .T.), ASCAN(s, "a")
SET EXACT OFF
* ASORT by kind: texts, logicals, dates, numbers
o := {3, "b", 1, STOD("")}
ASORT(o)
? J(o)
ASORT(o, , , "D")
? J(o)
p := {5, 4, 3, 2, 1}
l := ASORT(p, 2, 3)
? l, J(p)
l := ASORT(p, 4, 10)
? l, J(p)
l := ASORT(p, 6)
? l, J(p)
w := {"b", "ab", "a", "abc", "", .F., .T., STOD("20240101"), STOD("19991231"), -1, 0.5}
ASORT(w)
? J(w)
* MSORT and ASORT of two dimensions: rows by their first column
DECLARE t[3, 2]
t[1, 1] := "c"
t[1, 2] := 1
t[2, 1] := "a"
t[2, 2] := 2
t[3, 1] := "b"
t[3, 2] := 3
MSORT(t)
? J(t)
ASORT(t, , , "d")
? J(t)
* Arrays by name
arr := {10, 20, 30}
? ARRAYLEN("arr"), ARRAYLEN("M->arr"), ARRAYLEN("m.ARR"), ARRAYLEN("nosuch"), ARRAYLEN("x->arr"), ARRAYLEN("1 x")
? ARRAYCONT("arr", 2), ARRAYCONT("ARR", 0)
ARRAYSTORE("new", "arr", 3)
ARRAYSTORE(.T., "M->arr", 0)
? J(arr)
n := 5
? ARRAYLEN("n")
* AINIT, MINIT, ADECLARE
AINIT("made", 1, "two", .T.)
? J(made)
DECLARE g[2, 3]
MINIT(g, 2, "x", "y")
MINIT(g, 0, 1, 2, 3, 4)
? J(g)
l := ADECLARE("one", 3)
? l, J(one)
l := ADECLARE({"d1", "d2"}, 2)
? l, J(d1), J(d2)
l := ADECLARE({"e1", "e2"}, {1, 3})
? l, J(e1), J(e2)
* A shorter counts array stops the declarations there.
l := ADECLARE({"f1", "f2", "f3"}, {2})
? l, J(f1), TYPE("f2")
l := ADECLARE("z0", 0)
? l, J(z0)
%>
