<%
SET PRINTER TO "sheet"
SET PRINT ON
? "a"
EJECT
? "b"
SET PRINT OFF
? "done"
%>
