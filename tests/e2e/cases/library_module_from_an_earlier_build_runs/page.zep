<%
DO OLDLIB
? "page"
SET PRINTER TO "lib"
SET PRINT ON
? "page line"
EJECT
?? "after"
SET PRINT OFF
%>
