<%
SET DBTYPE TO ODBC
pg := ZEPCONFIGVAR("ODBCSOURCE") == "postgresql"
? "connected:", SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
SQLEXEC("create table v (id integer, d date, tm time, ts timestamp, big bigint, flag " + ;
  IIF(pg, "boolean", "bit") + ", note varchar(10), wide varchar(300))")
SQLEXEC("insert into v values (1, '2024-02-29', '13:05:07', '2001-01-01 00:00:00', 9007199254740993, " + ;
  IIF(pg, "true", "1") + ", null, 'wide')")
SQLEXEC("insert into v values (2, '1999-12-31', '00:00:01', '2024-02-29 13:05:07', -5, " + ;
  IIF(pg, "false", "0") + ", 'note', '')")
SET DECIMALS TO 0
SET CENTURY ON
USE v QUERY "select * from v order by id"
? "DATE:", DTOS(d)
? "TIME:", HOUR(tm), MINUTE(tm), SEC(tm)
? "TIMESTAMP:", TTOC(ts)
? "BIGINT:", STR(big, 20)
? "BIT:", flag
? "NULL:", ISNULL(note), "[" + UNNULL(note) + "]", note
DECLARE aNames[8], aTypes[8], aLens[8], aDecs[8]
AFIELDS(aNames, aTypes, aLens, aDecs)
? "AFIELDS:"
FOR k := 1 TO LEN(aNames)
  ?? "", aNames[k], aTypes[k]
  IF k == 2 .OR. k >= 6
    ?? "", LTRIM(STR(aLens[k]))
  ENDIF
NEXT
?
SKIP
? "row 2:", DTOS(d), HOUR(tm), MINUTE(tm), SEC(tm), TTOC(ts), STR(big, 3), flag, "[" + note + "]", "[" + wide + "]"
SKIP
? "at EOF:", EOF(), "[" + DTOS(d) + "]", EMPTY(d), LTRIM(STR(id)), big, flag, LEN(note)
GO TOP
SQLNULL(.F.)
? "after SQLNULL(.F.):", ISNULL(note), "[" + note + "]", LEN(note)
SQLNULL(.T.)
USE f QUERY 'select id as "order id", note from v order by id'
? "names:", FIELD(1), SQLFIELDNAME(1), FIELD(2), SQLFIELDNAME(2)
SQLEXEC("insert into v (id) values (3)")
SKIP
? "before SQLREFRESH:", LTRIM(STR(RECNO())), LTRIM(STR(RECCOUNT()))
? "SQLREFRESH():", SQLREFRESH()
? "after SQLREFRESH:", LTRIM(STR(RECNO())), LTRIM(STR(RECCOUNT())), LTRIM(STR(order_id))
IF pg
  USE u QUERY "select '6f9619ff-8b86-d011-b42d-00c04fc964ff'::uuid as id"
  ? "uuid:", id
ENDIF
%>
