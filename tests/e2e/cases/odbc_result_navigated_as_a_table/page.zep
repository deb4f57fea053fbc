<%
SET DBTYPE TO ODBC
? "connected:", SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
SQLEXEC("create table t (id integer, name varchar(10))")
SQLEXEC("insert into t values (1, 'one')")
SQLEXEC("insert into t values (2, 'two')")
SQLEXEC("insert into t values (3, 'three')")
* Without QUERY the table's rows, by the name as given.
USE t
? "USE t:", ALIAS(), USED(), NETERR(), LTRIM(STR(RECCOUNT())), FIELD(1), FIELD(2), LTRIM(STR(id)), TRIM(name)
* A second USE of the area closes the first result and runs its own.
USE q QUERY "select id, name from t where id > 1 order by id desc"
? "USE q QUERY:", ALIAS(), LTRIM(STR(RECCOUNT())), LTRIM(STR(id)), TRIM(name)
USE t QUERY "select id from t order by id"
STANDS("opened")
SKIP
SKIP
STANDS("SKIP twice")
SKIP
STANDS("SKIP on the last row")
SKIP
STANDS("SKIP at EOF")
SKIP -1
STANDS("SKIP -1 from EOF")
GOTO 1
SKIP -1
STANDS("SKIP -1 on row 1")
GOTO 2
GOTO 0
STANDS("GOTO 0 on row 2")
GOTO -1
STANDS("GOTO -1")
GOTO 4
STANDS("GOTO 4")
GO TOP
STANDS("GO TOP")
GO BOTTOM
STANDS("GO BOTTOM")
SKIP 0
STANDS("SKIP 0")
SKIP -5
STANDS("SKIP -5")
USE e QUERY "select id from t where id > 9"
STANDS("no rows")
? "RECCOUNT():", LTRIM(STR(RECCOUNT()))
SKIP
STANDS("SKIP in no rows")
GO TOP
STANDS("GO TOP in no rows")
%>
