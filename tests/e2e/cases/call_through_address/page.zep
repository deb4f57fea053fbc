<%
p := ADDRESS("twice(x)")
? CALL(p, 4)
q := ADDRESS("Show")
? CALL(q, "a", "b")
? CALL(ADDRESS("pcount"))

FUNCTION TWICE
PARAMETERS n
RETURN n * 2

PROCEDURE SHOW
PARAMETERS a, b
? "show", a, b, PCOUNT()
RETURN
%>
