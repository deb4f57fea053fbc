<%
PROCEDURE USEREXIT
RETURN

* The calls the test driver was asked since the last look, under a heading.
PROCEDURE CALLS(what)
?? HTML what + ":" + CHR(10) + TDCALLS()
RETURN
%>
