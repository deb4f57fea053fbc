<%
p := ADDRESS("twice(x)")
? CALL(p, 4)
q := ADDRESS("Show")
? CALL(q, "a", "b")
? CALL(ADDRESS("pcount"))
r := CALL(ADDRESS("address"), "twice")
? CALL(r, 5)

FUNCTION TWICE
PARAMETERS n
RETURN n * 2

PROCEDURE SHOW
PARAMETERS a, b
? "show", a, b, PCOUNT()
RETURN
%>
