<%
PROCEDURE USEREXIT
RETURN

* Where the area stands after a move: row number, BOF, EOF and the ID.
PROCEDURE STANDS(what)
? what + ":", LTRIM(STR(RECNO())), BOF(), EOF(), LTRIM(STR(id))
RETURN
%>
