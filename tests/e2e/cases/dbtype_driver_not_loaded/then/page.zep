<%
DEFINE DBTYPE Y DRIVER extension_probe
SET DBTYPE TO Y
? "never"
%>
