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
SET PRINTER TO listing
LPRINT a
LPRINT "end"
SET PRINTER TO
? "end"

PROCEDURE SHOWALL
PARAMETERS arr
? arr
RETURN
%>
