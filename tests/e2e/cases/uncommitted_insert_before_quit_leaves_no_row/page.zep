<%
SET DBTYPE TO ODBC
? SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
? SQLEXEC("create table t (a integer)")
? SQLAUTOCOMMIT(.F.)
? SQLEXEC("insert into t values (1)")
QUIT
? "never"
%>
