<%
PROCEDURE USEREXIT
RETURN

PROCEDURE KVN_DIRFILE
PARAMETERS lTables, cName, nSize, dDate, cColour
? "file", PCOUNT(), lTables, cName, nSize, dDate - dDate, "[" + cColour + "]"
RETURN
%>
