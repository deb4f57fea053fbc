<%
SET DBTYPE TO ODBC
* Two areas, each with a connection of its own.
? SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
? SQLEXEC("create table t (a integer, b varchar(8))")
? SQLEXEC("insert into t values (1, 'one')")
? SQLEXEC("insert into t values (2, 'two')")
USE first QUERY "select a, b from t order by a"
SELECT 2
? SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
USE second QUERY "select a * 10 as ten from t order by a desc"
SELECT first
SKIP
? "first:", LTRIM(STR(a)), TRIM(b), "second:", LTRIM(STR(second->ten))
* The rows stay after the connection goes, and after a new one.
? "SQLDISCONNECT:", SQLDISCONNECT()
GO TOP
? "first after SQLDISCONNECT:", LTRIM(STR(a)), TRIM(b), LTRIM(STR(RECCOUNT()))
SKIP
? LTRIM(STR(a)), TRIM(b), EOF()
SELECT second
? "SQLCONNECT again:", SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
GO BOTTOM
? "second after a new connection:", LTRIM(STR(ten)), LTRIM(STR(RECNO()))
SELECT first
? "SQLCONNECT again:", SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
? "first:", LTRIM(STR(a)), TRIM(b)
USE again QUERY "select count(*) as n from t"
? "a new USE:", LTRIM(STR(n)), "second still:", LTRIM(STR(second->ten))
%>
