<%
SET DBTYPE TO ODBC
? SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
? SQLEXEC("create table t (a integer)")
? SQLEXEC("insert into t values (1)")
? SQLAUTOCOMMIT(.F.)
? SQLEXEC("insert into t values (2)")
%>
