<%
PROCEDURE USEREXIT
RETURN

* One line: the current area, its alias and its record count.
PROCEDURE SHOWAREA(what)
? what + ":", LTRIM(STR(SELECT())), ALIAS(), LTRIM(STR(RECCOUNT()))
RETURN
%>
