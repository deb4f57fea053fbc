<%
$EXTENDED
n := 5
e := "n"
* With extended names TYPE is the letter of its argument itself.
? HTML TYPE(n) + TYPE(e) + TYPE("n") + TYPE(.T.) + TYPE(NIL) + TYPE(.NULL.) + TYPE(1 + 2)
%>
