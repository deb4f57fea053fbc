<%
PROCEDURE USEREXIT
RETURN

* The errors a writer may meet once another was killed halfway through a
* change of the order: the file says so, and the run ends quietly with a
* note of the code, so that every run answers alike.
FUNCTION USERERROR
PARAMETERS nCode, cText, cOperand, cSource, nLine, cProc
IF ASCAN({36, 47, 59, 84}, nCode) > 0
  MEMOWRIT(ZEPFIELDVALUE("writer") + ".result", "stopped by " + LTRIM(STR(nCode)))
  RETURN .F.
ENDIF
RETURN .T.
%>
