<%
m := 5
a := {10, 20}
DO SetIt WITH Same(m), m, a[Same(2)], Same(Same(a[1])) + 1
? "after", m
DO (Named("SetIt")) WITH Same("one"), "two", "three", "four"
? "end"

PROCEDURE SetIt
PARAMETERS x, y, z, w
? "in", x, y, z, w
y := 7
RETURN

FUNCTION Same
PARAMETERS v
RETURN v

FUNCTION Named
PARAMETERS t
RETURN t
%>
