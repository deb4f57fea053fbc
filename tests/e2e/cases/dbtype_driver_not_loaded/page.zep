<%
DEFINE DBTYPE X DRIVER nosuch
SET DBTYPE TO X
? "never"
%>
