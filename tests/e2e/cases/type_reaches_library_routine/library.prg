<%
PROCEDURE USEREXIT
RETURN

PROCEDURE KVN_TYPEF
PARAMETERS cFile, cColour, cPrint, cTo
? "type", PCOUNT(), "[" + cFile + "]", "[" + cColour + "]", "[" + cPrint + "]", "[" + cTo + "]"
RETURN
%>
