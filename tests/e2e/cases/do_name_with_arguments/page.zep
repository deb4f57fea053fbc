<%
cProc := "show"
DO (cProc) WITH 1, "two"
DO ("Twice") WITH 21
cProc := "libshow"
DO (cProc) WITH "x"
? "after", PCOUNT()

PROCEDURE SHOW
PARAMETERS a, b
? a, b, PCOUNT()
RETURN

FUNCTION TWICE
PARAMETERS n
? n * 2
RETURN n * 2
%>
