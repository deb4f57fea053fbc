<%
SET DBTYPE TO ODBC
? SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
? SQLEXEC("create table t (a integer, b varchar(20))")
? SQLEXEC("insert into t values (1, 'one')")
? SQLROWCOUNT()
? SQLEXEC("insert into t values (2, 'two')")
? SQLEXEC("insert into t values (3, 'three')")
? "two rows"
? SQLEXEC("update t set b = 'small' where a < 3")
? SQLERROR()
? SQLROWCOUNT()
? "no row"
? SQLEXEC("update t set b = 'none' where a > 9")
? SQLERROR()
? SQLROWCOUNT()
? "one row"
? SQLEXEC("delete from t where a = 3")
? SQLERROR()
? SQLROWCOUNT()
IF ZEPCONFIGVAR("ODBCSOURCE") == "postgresql"
  ? "a notice"
  ? SQLEXEC("drop table if exists nosuch")
  ? SQLERROR()
  ? SQLROWCOUNT()
ENDIF
? SQLDISCONNECT()
%>
