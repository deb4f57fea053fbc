<%
DEFINE DBTYPE TABLES DRIVER table_driver
SET DBTYPE TO TABLES
CALLS("SET DBTYPE loads the driver")
USE flags NOUPDATE SHARED
CALLS("USE NOUPDATE SHARED")
? ALIAS(), RIGHT(DBF(), 10), USED(), NETERR(), LTRIM(STR(FCOUNT()))
x := TDCALLS()
USE flags SHARED
CALLS("USE SHARED")
USE flags EXCLUSIVE ALIAS f
CALLS("USE EXCLUSIVE ALIAS f")
? ALIAS()
s := ""
DO WHILE !EOF()
  s := s + STR(id, 1) + IIF(ok, "T", "F") + " "
  SKIP
ENDDO
? "logicals:", s
GO TOP
x := TDCALLS()
REPLACE ok WITH .T.
CALLS("REPLACE of a logical")
x := TDCALLS()
USE nosuch
CALLS("USE of a missing table")
? "missing table:", USED(), NETERR()
USE empty EXCLUSIVE
SET DELETED ON
x := TDCALLS()
GO TOP
CALLS("GO TOP of an empty table under SET DELETED ON")
? EOF(), BOF()
USE keys EXCLUSIVE
x := TDCALLS()
SET INDEX TO name, id
CALLS("SET INDEX TO name, id")
SEEK "bob"
CALLS("SEEK of a key whose first record is deleted")
? FOUND(), LTRIM(STR(RECNO())), name
SEEK "dan"
? FOUND(), EOF(), LTRIM(STR(RECNO()))
x := TDCALLS()
INDEX ON name TO byname
CALLS("INDEX ON name TO byname")
? LTRIM(STR(INDEXORD())), INDEXKEY(), name
SET INDEX TO name, id
x := TDCALLS()
SET ORDER TO "2"
CALLS("SET ORDER TO a number as text")
? LTRIM(STR(INDEXORD())), INDEXKEY()
SET ORDER TO "name"
? LTRIM(STR(INDEXORD())), INDEXKEY()
SET DELETED OFF
USE binary EXCLUSIVE
x := TDCALLS()
? b, i, f, TTOC(t), LEN(bin), DTOS(d), z
CALLS("the values of the binary letters")
aNames := {"ID", "WHEN", "PRICE", "NOTE"}
aTypes := {"n", "T", "Y", "C"}
aLens := {5, 0, 12, 20}
aDecs := {1, 0, 4, 0}
x := TDCALLS()
CREATE made FROM aNames, aTypes, aLens, aDecs
CALLS("CREATE from arrays")
USE made EXCLUSIVE
AFIELDS(aNames, aTypes, aLens, aDecs)
FOR k := 1 TO 4
  ? aNames[k], aTypes[k], LTRIM(STR(aLens[k])), LTRIM(STR(aDecs[k]))
NEXT
%>
<%
c := "keys   "
x := TDCALLS()
USE (c) EXCLUSIVE
CALLS("USE of a name padded with blanks")
x := TDCALLS()
APPEND BLANK
CALLS("APPEND BLANK")
? LTRIM(STR(RECNO())), LTRIM(STR(RECCOUNT()))
TDRULE("REFUSE APPEND")
GOTO 2
x := TDCALLS()
APPEND BLANK
CALLS("APPEND BLANK refused")
? LTRIM(STR(RECNO())), LTRIM(STR(RECCOUNT()))
%>
<%
USE keys SHARED
x := TDCALLS()
? "RLOCK():", RLOCK()
REPLACE name WITH "dee"
CALLS("REPLACE in a shared area after RLOCK()")
UNLOCK
CALLS("UNLOCK")
TDRULE("REFUSE LOCK")
x := TDCALLS()
l := RLOCK()
? "RLOCK() refused:", l, NETERR()
l := FLOCK()
? "FLOCK() refused:", l, NETERR()
CALLS("locks the driver refuses")
TDRULE("REFUSE LOCK", 0)
* A scoped change in shared use locks each record it changes, lets go of
* the locks it took and takes the program's lock again.
GOTO 2
x := RLOCK()
x := TDCALLS()
DELETE NEXT 2
CALLS("DELETE NEXT 2 in a shared area, record 2 locked before")
? "after:", LTRIM(STR(RECNO())), DELETED()
SKIP -1
? LTRIM(STR(RECNO())), DELETED()
RECALL ALL
UNLOCK
* The structure table of a driver area, and a table made from it, through
* the same driver.
TDRULE("REFUSE APPEND", 0)
USE keys EXCLUSIVE
COPY STRUCTURE EXTENDED TO keyst
CREATE keys2 FROM keyst
? "CREATE FROM:", ALIAS(), LTRIM(STR(FCOUNT())), FIELD(1), FIELD(2), LTRIM(STR(RECCOUNT()))
USE keyst EXCLUSIVE
DO WHILE !EOF()
  ? TRIM(field_name), field_type, LTRIM(STR(field_len)), LTRIM(STR(field_dec))
  SKIP
ENDDO
* Each listed name gives the first field it begins; a name no field begins
* gives none.
USE keys EXCLUSIVE
x := TDCALLS()
COPY STRUCTURE TO picked FIELDS na, nosuch, i
CALLS("COPY STRUCTURE of listed fields")
%>
