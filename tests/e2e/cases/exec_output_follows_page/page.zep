Before
<%
? "written by the page"
cLine := "/bin/echo  from   the program"
EXECUTE (cLine)
? "not reached"
%>
After
