<%
// An integer constant reaches LPRINT as an immediate and prints as the same
// number in a variable does, alone, in a list and under a picture.
SET PRINTER TO "lp"
x := 1
LPRINT x
LPRINT 1
LPRINT 1, 2
LPRINT 70000
LPRINT x, 70000, "t"
LPRINT 7 PICTURE "999"
LPRINT 65535 COLUMN 3
? "done"
%>
