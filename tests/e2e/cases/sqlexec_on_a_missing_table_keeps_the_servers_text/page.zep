<%
SET DBTYPE TO ODBC
? SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
? SQLEXEC("delete from nosuch")
? SQLERROR()
? HTML "[" + SQLERRORMESSAGE() + "]"
? SQLSTATE()
? SQLEXEC("create table t (a integer)")
? SQLERROR()
? "[" + SQLERRORMESSAGE() + "]"
? SQLSTATE()
%>
