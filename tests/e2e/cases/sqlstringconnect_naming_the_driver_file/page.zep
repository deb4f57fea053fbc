<%
SET DBTYPE TO ODBC
? SQLSTRINGCONNECT(ZEPCONFIGVAR("ODBCCONNECT"))
? SQLEXEC("create table t (a integer)")
? SQLEXEC("insert into t values (42)")
? SQLROWCOUNT()
%>
