<%
PROCEDURE USEREXIT
RETURN

* The wait's end reaches the program's own error routine, as no ending by
* the watchdog would.
FUNCTION USERERROR
PARAMETERS nCode, cText, cOperand, cSource, nLine, cProc
? "USERERROR:", LTRIM(STR(nCode)), cOperand
RETURN .T.
%>
