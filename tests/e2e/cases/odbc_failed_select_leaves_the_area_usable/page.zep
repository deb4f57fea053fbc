<%
SET DBTYPE TO ODBC
? SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
? SQLEXEC("create table t (a integer)")
* A SELECT that fails raises nothing: the area stays empty and says why.
USE x QUERY "select * from nosuch"
? "failed:", USED(), NETERR(), LTRIM(STR(SQLERROR())), SQLSTATE()
USE x QUERY "select 7 as seven"
? "next USE:", USED(), LTRIM(STR(seven))
* A result opened and closed keeps the connection's commit mode.
? SQLAUTOCOMMIT(.F.)
? SQLEXEC("insert into t values (1)")
USE y QUERY "select a from t"
? "own insert:", LTRIM(STR(RECCOUNT())), LTRIM(STR(a))
USE
? "commit:", SQLAUTOCOMMIT(), SQLCOMMIT()
%>
