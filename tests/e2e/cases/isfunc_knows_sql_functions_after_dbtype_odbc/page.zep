<%
? ISFUNC("sqlexec"), ISFUNC("sqlformat")
SET DBTYPE TO ODBC
? ISFUNC("sqlexec"), ISFUNC("sqlformat"), ISFUNC("sqlnosuch")
%>
