<%
SET DBTYPE TO ODBC
? SQLCONNECT(ZEPCONFIGVAR("ODBCBYTESDSN"))
? SQLEXEC("create table t (n integer, v varchar(200))")
high := ""
FOR i = 128 TO 255
  high := high + CHR(i)
NEXT
DECLARE texts[5]
texts[1] := "it's"
texts[2] := "'); DROP TABLE t; --"
texts[3] := "back\"
texts[4] := high
texts[5] := "a''b"
FOR i = 1 TO 5
  ? SQLEXEC("insert into t values (" + LTRIM(STR(i)) + ", " + SQLFORMAT(texts[i]) + ")")
NEXT
%>
