<%
DEFINE DBTYPE REFUSING DRIVER driver_refusing_host
SET DBTYPE TO REFUSING
? "never"
%>
