<%
src := "{|a, b| JOIN(a, b)}"
blk := &src
? "made"
? EVAL(blk, "left", "right")
? EVAL(blk, "up", "down")
? EVAL({|s| JOIN(s, "!")}, "hi")
later := MAKER()
? EVAL(later, "why")
? APPLY({|s| JOIN(s, "#")}, "lib")

FUNCTION JOIN
PARAMETERS p, q
RETURN p + "-" + q

FUNCTION MAKER
RETURN {|t| JOIN(t, "?")}
%>
