<%
SET DBTYPE TO ODBC
? SQLAUTOCOMMIT()
? SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
? SQLEXEC("create table t (a integer)")
? SQLAUTOCOMMIT(.F.)
? SQLAUTOCOMMIT()
? SQLEXEC("insert into t values (1)")
? SQLROLLBACK()
? SQLEXEC("insert into t values (2)")
? SQLCOMMIT()
? SQLAUTOCOMMIT(.T.)
? SQLAUTOCOMMIT()
? SQLEXEC("insert into t values (3)")
%>
