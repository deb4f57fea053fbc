<%
a := {1, "two <b>", .T.}
? a
?? "[", a, "]"
?
? HTML a
DECLARE b[2]
b[1] := "p"
b[2] := "q"
? "first", b, "last"
? {}
? "literal", {"x", "y"}
SHOWALL(b)
? "end"

PROCEDURE SHOWALL
PARAMETERS arr
? arr
RETURN
%>
