<%
SET DBTYPE TO ODBC
? SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
? SQLAUTOCOMMIT(.F.)
? SQLEXEC("insert into t values (3)")
s := "a"
x := 1 + s
? "never"
%>
