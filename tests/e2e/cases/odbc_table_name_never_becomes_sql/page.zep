<%
* A table name reaches SQL only as a plain identifier: this one is refused
* before any statement is sent, and the table keeps its rows.
SET DBTYPE TO ODBC
? SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
? SQLEXEC("create table t (a integer)")
? SQLEXEC("insert into t values (1)")
cName := "t; drop table t"
USE (cName)
? "not reached"
%>
