<%
* The rows of a query, copied into a DBF table made from arrays: the same
* rows through two engines.
SET DBTYPE TO ODBC
? SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
? SQLEXEC("create table src (id integer, name varchar(10), qty integer, day date)")
? SQLEXEC("insert into src values (1, 'pen', 12, '2024-02-29')")
? SQLEXEC("insert into src values (2, 'ink pot', -3, '1999-12-31')")
? SQLEXEC("insert into src values (3, 'paper', 500, '2001-01-01')")
USE src QUERY "select id, name, qty, day from src order by id"
SET DBTYPE TO
aNames := {"ID", "NAME", "QTY", "DAY"}
aTypes := {"N", "C", "N", "D"}
aLens := {4, 10, 6, 8}
aDecs := {0, 0, 0, 0}
CREATE copied FROM aNames, aTypes, aLens, aDecs
USE copied EXCLUSIVE NEW
SELECT src
DO WHILE !EOF()
  SELECT copied
  APPEND BLANK
  REPLACE id WITH src->id, name WITH src->name, qty WITH src->qty, day WITH src->day
  SELECT src
  SKIP
ENDDO
? "copied:", LTRIM(STR(RECCOUNT(2)))
%>
