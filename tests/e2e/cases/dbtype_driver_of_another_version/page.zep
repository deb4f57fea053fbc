<%
DEFINE DBTYPE OLD DRIVER driver_old_version
SET DBTYPE TO OLD
? "never"
%>
