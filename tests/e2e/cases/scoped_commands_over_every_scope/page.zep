<%
* Every scope with and without WHILE and FOR, under SET DELETED OFF and ON,
* through COUNT, DELETE, RECALL and REPLACE, each on a fresh copy of the table
* standing on record 2; the oracle judges what each one left.
FOR d := 1 TO 2
  FOR k := 1 TO 24
    FOR c := 1 TO 4
      RUNONE(c, k, d == 2)
    NEXT
  NEXT
NEXT
* DELETE writes "*" over another tool's mark.
CLOSE ALL
COPY FILE base.dbf TO d.dbf
USE d EXCLUSIVE
DELETE ALL FOR id >= 5
CLOSE ALL
%>

<%
FUNCTION RUNONE
PARAMETERS c, k, deleted
CLOSE ALL
COPY FILE base.dbf TO w.dbf
USE w EXCLUSIVE
IF deleted
  SET DELETED ON
ELSE
  SET DELETED OFF
ENDIF
GOTO 2
n := -1
DO CASE
CASE c == 1 .AND. k == 1
  COUNT TO n
CASE c == 1 .AND. k == 2
  COUNT TO n WHILE id < 8
CASE c == 1 .AND. k == 3
  COUNT TO n FOR MOD(id, 2) = 0
CASE c == 1 .AND. k == 4
  COUNT TO n WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 1 .AND. k == 5
  COUNT ALL TO n
CASE c == 1 .AND. k == 6
  COUNT ALL TO n WHILE id < 8
CASE c == 1 .AND. k == 7
  COUNT ALL TO n FOR MOD(id, 2) = 0
CASE c == 1 .AND. k == 8
  COUNT ALL TO n WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 1 .AND. k == 9
  COUNT REST TO n
CASE c == 1 .AND. k == 10
  COUNT REST TO n WHILE id < 8
CASE c == 1 .AND. k == 11
  COUNT REST TO n FOR MOD(id, 2) = 0
CASE c == 1 .AND. k == 12
  COUNT REST TO n WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 1 .AND. k == 13
  COUNT NEXT 4 TO n
CASE c == 1 .AND. k == 14
  COUNT NEXT 4 TO n WHILE id < 8
CASE c == 1 .AND. k == 15
  COUNT NEXT 4 TO n FOR MOD(id, 2) = 0
CASE c == 1 .AND. k == 16
  COUNT NEXT 4 TO n WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 1 .AND. k == 17
  COUNT RECORD 5 TO n
CASE c == 1 .AND. k == 18
  COUNT RECORD 5 TO n WHILE id < 8
CASE c == 1 .AND. k == 19
  COUNT RECORD 5 TO n FOR MOD(id, 2) = 0
CASE c == 1 .AND. k == 20
  COUNT RECORD 5 TO n WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 1 .AND. k == 21
  COUNT RECORD 0 TO n
CASE c == 1 .AND. k == 22
  COUNT RECORD 0 TO n WHILE id < 8
CASE c == 1 .AND. k == 23
  COUNT RECORD 0 TO n FOR MOD(id, 2) = 0
CASE c == 1 .AND. k == 24
  COUNT RECORD 0 TO n WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 2 .AND. k == 1
  DELETE
CASE c == 2 .AND. k == 2
  DELETE WHILE id < 8
CASE c == 2 .AND. k == 3
  DELETE FOR MOD(id, 2) = 0
CASE c == 2 .AND. k == 4
  DELETE WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 2 .AND. k == 5
  DELETE ALL
CASE c == 2 .AND. k == 6
  DELETE ALL WHILE id < 8
CASE c == 2 .AND. k == 7
  DELETE ALL FOR MOD(id, 2) = 0
CASE c == 2 .AND. k == 8
  DELETE ALL WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 2 .AND. k == 9
  DELETE REST
CASE c == 2 .AND. k == 10
  DELETE REST WHILE id < 8
CASE c == 2 .AND. k == 11
  DELETE REST FOR MOD(id, 2) = 0
CASE c == 2 .AND. k == 12
  DELETE REST WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 2 .AND. k == 13
  DELETE NEXT 4
CASE c == 2 .AND. k == 14
  DELETE NEXT 4 WHILE id < 8
CASE c == 2 .AND. k == 15
  DELETE NEXT 4 FOR MOD(id, 2) = 0
CASE c == 2 .AND. k == 16
  DELETE NEXT 4 WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 2 .AND. k == 17
  DELETE RECORD 5
CASE c == 2 .AND. k == 18
  DELETE RECORD 5 WHILE id < 8
CASE c == 2 .AND. k == 19
  DELETE RECORD 5 FOR MOD(id, 2) = 0
CASE c == 2 .AND. k == 20
  DELETE RECORD 5 WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 2 .AND. k == 21
  DELETE RECORD 0
CASE c == 2 .AND. k == 22
  DELETE RECORD 0 WHILE id < 8
CASE c == 2 .AND. k == 23
  DELETE RECORD 0 FOR MOD(id, 2) = 0
CASE c == 2 .AND. k == 24
  DELETE RECORD 0 WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 3 .AND. k == 1
  RECALL
CASE c == 3 .AND. k == 2
  RECALL WHILE id < 8
CASE c == 3 .AND. k == 3
  RECALL FOR MOD(id, 2) = 0
CASE c == 3 .AND. k == 4
  RECALL WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 3 .AND. k == 5
  RECALL ALL
CASE c == 3 .AND. k == 6
  RECALL ALL WHILE id < 8
CASE c == 3 .AND. k == 7
  RECALL ALL FOR MOD(id, 2) = 0
CASE c == 3 .AND. k == 8
  RECALL ALL WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 3 .AND. k == 9
  RECALL REST
CASE c == 3 .AND. k == 10
  RECALL REST WHILE id < 8
CASE c == 3 .AND. k == 11
  RECALL REST FOR MOD(id, 2) = 0
CASE c == 3 .AND. k == 12
  RECALL REST WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 3 .AND. k == 13
  RECALL NEXT 4
CASE c == 3 .AND. k == 14
  RECALL NEXT 4 WHILE id < 8
CASE c == 3 .AND. k == 15
  RECALL NEXT 4 FOR MOD(id, 2) = 0
CASE c == 3 .AND. k == 16
  RECALL NEXT 4 WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 3 .AND. k == 17
  RECALL RECORD 5
CASE c == 3 .AND. k == 18
  RECALL RECORD 5 WHILE id < 8
CASE c == 3 .AND. k == 19
  RECALL RECORD 5 FOR MOD(id, 2) = 0
CASE c == 3 .AND. k == 20
  RECALL RECORD 5 WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 3 .AND. k == 21
  RECALL RECORD 0
CASE c == 3 .AND. k == 22
  RECALL RECORD 0 WHILE id < 8
CASE c == 3 .AND. k == 23
  RECALL RECORD 0 FOR MOD(id, 2) = 0
CASE c == 3 .AND. k == 24
  RECALL RECORD 0 WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 4 .AND. k == 1
  REPLACE v WITH v + 1
CASE c == 4 .AND. k == 2
  REPLACE v WITH v + 1 WHILE id < 8
CASE c == 4 .AND. k == 3
  REPLACE v WITH v + 1 FOR MOD(id, 2) = 0
CASE c == 4 .AND. k == 4
  REPLACE v WITH v + 1 WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 4 .AND. k == 5
  REPLACE v WITH v + 1 ALL
CASE c == 4 .AND. k == 6
  REPLACE v WITH v + 1 ALL WHILE id < 8
CASE c == 4 .AND. k == 7
  REPLACE v WITH v + 1 ALL FOR MOD(id, 2) = 0
CASE c == 4 .AND. k == 8
  REPLACE v WITH v + 1 ALL WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 4 .AND. k == 9
  REPLACE v WITH v + 1 REST
CASE c == 4 .AND. k == 10
  REPLACE v WITH v + 1 REST WHILE id < 8
CASE c == 4 .AND. k == 11
  REPLACE v WITH v + 1 REST FOR MOD(id, 2) = 0
CASE c == 4 .AND. k == 12
  REPLACE v WITH v + 1 REST WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 4 .AND. k == 13
  REPLACE v WITH v + 1 NEXT 4
CASE c == 4 .AND. k == 14
  REPLACE v WITH v + 1 NEXT 4 WHILE id < 8
CASE c == 4 .AND. k == 15
  REPLACE v WITH v + 1 NEXT 4 FOR MOD(id, 2) = 0
CASE c == 4 .AND. k == 16
  REPLACE v WITH v + 1 NEXT 4 WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 4 .AND. k == 17
  REPLACE v WITH v + 1 RECORD 5
CASE c == 4 .AND. k == 18
  REPLACE v WITH v + 1 RECORD 5 WHILE id < 8
CASE c == 4 .AND. k == 19
  REPLACE v WITH v + 1 RECORD 5 FOR MOD(id, 2) = 0
CASE c == 4 .AND. k == 20
  REPLACE v WITH v + 1 RECORD 5 WHILE id < 8 FOR MOD(id, 2) = 0
CASE c == 4 .AND. k == 21
  REPLACE v WITH v + 1 RECORD 0
CASE c == 4 .AND. k == 22
  REPLACE v WITH v + 1 RECORD 0 WHILE id < 8
CASE c == 4 .AND. k == 23
  REPLACE v WITH v + 1 RECORD 0 FOR MOD(id, 2) = 0
CASE c == 4 .AND. k == 24
  REPLACE v WITH v + 1 RECORD 0 WHILE id < 8 FOR MOD(id, 2) = 0
ENDCASE
SET DELETED OFF
s := ""
GO TOP
DO WHILE .NOT. EOF()
  IF c == 4
    s := s + STR(v - id * 10, 1)
  ELSE
    s := s + IIF(DELETED(), "*", ".")
  ENDIF
  SKIP
ENDDO
IF c == 1
  s := LTRIM(STR(n))
ENDIF
? IIF(deleted, "ON ", "OFF"), LABEL(c, k), s
* What each run wrote stays for the oracle: the table it changed, or the
* count it assigned.
CLOSE ALL
kept := "r" + IIF(deleted, "1", "0") + LTRIM(STR(c)) + STRZERO(k, 2)
IF c == 1
  h := FCREATE(kept + ".txt")
  FWRITE(h, LTRIM(STR(n)))
  FCLOSE(h)
ELSE
  COPY FILE w.dbf TO (kept + ".dbf")
ENDIF
RETURN .T.

FUNCTION LABEL
PARAMETERS c, k
DO CASE
CASE c == 1 .AND. k == 1
  RETURN "COUNT TO n"
CASE c == 1 .AND. k == 2
  RETURN "COUNT TO n WHILE id < 8"
CASE c == 1 .AND. k == 3
  RETURN "COUNT TO n FOR MOD(id, 2) = 0"
CASE c == 1 .AND. k == 4
  RETURN "COUNT TO n WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 1 .AND. k == 5
  RETURN "COUNT ALL TO n"
CASE c == 1 .AND. k == 6
  RETURN "COUNT ALL TO n WHILE id < 8"
CASE c == 1 .AND. k == 7
  RETURN "COUNT ALL TO n FOR MOD(id, 2) = 0"
CASE c == 1 .AND. k == 8
  RETURN "COUNT ALL TO n WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 1 .AND. k == 9
  RETURN "COUNT REST TO n"
CASE c == 1 .AND. k == 10
  RETURN "COUNT REST TO n WHILE id < 8"
CASE c == 1 .AND. k == 11
  RETURN "COUNT REST TO n FOR MOD(id, 2) = 0"
CASE c == 1 .AND. k == 12
  RETURN "COUNT REST TO n WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 1 .AND. k == 13
  RETURN "COUNT NEXT 4 TO n"
CASE c == 1 .AND. k == 14
  RETURN "COUNT NEXT 4 TO n WHILE id < 8"
CASE c == 1 .AND. k == 15
  RETURN "COUNT NEXT 4 TO n FOR MOD(id, 2) = 0"
CASE c == 1 .AND. k == 16
  RETURN "COUNT NEXT 4 TO n WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 1 .AND. k == 17
  RETURN "COUNT RECORD 5 TO n"
CASE c == 1 .AND. k == 18
  RETURN "COUNT RECORD 5 TO n WHILE id < 8"
CASE c == 1 .AND. k == 19
  RETURN "COUNT RECORD 5 TO n FOR MOD(id, 2) = 0"
CASE c == 1 .AND. k == 20
  RETURN "COUNT RECORD 5 TO n WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 1 .AND. k == 21
  RETURN "COUNT RECORD 0 TO n"
CASE c == 1 .AND. k == 22
  RETURN "COUNT RECORD 0 TO n WHILE id < 8"
CASE c == 1 .AND. k == 23
  RETURN "COUNT RECORD 0 TO n FOR MOD(id, 2) = 0"
CASE c == 1 .AND. k == 24
  RETURN "COUNT RECORD 0 TO n WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 2 .AND. k == 1
  RETURN "DELETE"
CASE c == 2 .AND. k == 2
  RETURN "DELETE WHILE id < 8"
CASE c == 2 .AND. k == 3
  RETURN "DELETE FOR MOD(id, 2) = 0"
CASE c == 2 .AND. k == 4
  RETURN "DELETE WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 2 .AND. k == 5
  RETURN "DELETE ALL"
CASE c == 2 .AND. k == 6
  RETURN "DELETE ALL WHILE id < 8"
CASE c == 2 .AND. k == 7
  RETURN "DELETE ALL FOR MOD(id, 2) = 0"
CASE c == 2 .AND. k == 8
  RETURN "DELETE ALL WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 2 .AND. k == 9
  RETURN "DELETE REST"
CASE c == 2 .AND. k == 10
  RETURN "DELETE REST WHILE id < 8"
CASE c == 2 .AND. k == 11
  RETURN "DELETE REST FOR MOD(id, 2) = 0"
CASE c == 2 .AND. k == 12
  RETURN "DELETE REST WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 2 .AND. k == 13
  RETURN "DELETE NEXT 4"
CASE c == 2 .AND. k == 14
  RETURN "DELETE NEXT 4 WHILE id < 8"
CASE c == 2 .AND. k == 15
  RETURN "DELETE NEXT 4 FOR MOD(id, 2) = 0"
CASE c == 2 .AND. k == 16
  RETURN "DELETE NEXT 4 WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 2 .AND. k == 17
  RETURN "DELETE RECORD 5"
CASE c == 2 .AND. k == 18
  RETURN "DELETE RECORD 5 WHILE id < 8"
CASE c == 2 .AND. k == 19
  RETURN "DELETE RECORD 5 FOR MOD(id, 2) = 0"
CASE c == 2 .AND. k == 20
  RETURN "DELETE RECORD 5 WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 2 .AND. k == 21
  RETURN "DELETE RECORD 0"
CASE c == 2 .AND. k == 22
  RETURN "DELETE RECORD 0 WHILE id < 8"
CASE c == 2 .AND. k == 23
  RETURN "DELETE RECORD 0 FOR MOD(id, 2) = 0"
CASE c == 2 .AND. k == 24
  RETURN "DELETE RECORD 0 WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 3 .AND. k == 1
  RETURN "RECALL"
CASE c == 3 .AND. k == 2
  RETURN "RECALL WHILE id < 8"
CASE c == 3 .AND. k == 3
  RETURN "RECALL FOR MOD(id, 2) = 0"
CASE c == 3 .AND. k == 4
  RETURN "RECALL WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 3 .AND. k == 5
  RETURN "RECALL ALL"
CASE c == 3 .AND. k == 6
  RETURN "RECALL ALL WHILE id < 8"
CASE c == 3 .AND. k == 7
  RETURN "RECALL ALL FOR MOD(id, 2) = 0"
CASE c == 3 .AND. k == 8
  RETURN "RECALL ALL WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 3 .AND. k == 9
  RETURN "RECALL REST"
CASE c == 3 .AND. k == 10
  RETURN "RECALL REST WHILE id < 8"
CASE c == 3 .AND. k == 11
  RETURN "RECALL REST FOR MOD(id, 2) = 0"
CASE c == 3 .AND. k == 12
  RETURN "RECALL REST WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 3 .AND. k == 13
  RETURN "RECALL NEXT 4"
CASE c == 3 .AND. k == 14
  RETURN "RECALL NEXT 4 WHILE id < 8"
CASE c == 3 .AND. k == 15
  RETURN "RECALL NEXT 4 FOR MOD(id, 2) = 0"
CASE c == 3 .AND. k == 16
  RETURN "RECALL NEXT 4 WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 3 .AND. k == 17
  RETURN "RECALL RECORD 5"
CASE c == 3 .AND. k == 18
  RETURN "RECALL RECORD 5 WHILE id < 8"
CASE c == 3 .AND. k == 19
  RETURN "RECALL RECORD 5 FOR MOD(id, 2) = 0"
CASE c == 3 .AND. k == 20
  RETURN "RECALL RECORD 5 WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 3 .AND. k == 21
  RETURN "RECALL RECORD 0"
CASE c == 3 .AND. k == 22
  RETURN "RECALL RECORD 0 WHILE id < 8"
CASE c == 3 .AND. k == 23
  RETURN "RECALL RECORD 0 FOR MOD(id, 2) = 0"
CASE c == 3 .AND. k == 24
  RETURN "RECALL RECORD 0 WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 4 .AND. k == 1
  RETURN "REPLACE v WITH v + 1"
CASE c == 4 .AND. k == 2
  RETURN "REPLACE v WITH v + 1 WHILE id < 8"
CASE c == 4 .AND. k == 3
  RETURN "REPLACE v WITH v + 1 FOR MOD(id, 2) = 0"
CASE c == 4 .AND. k == 4
  RETURN "REPLACE v WITH v + 1 WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 4 .AND. k == 5
  RETURN "REPLACE v WITH v + 1 ALL"
CASE c == 4 .AND. k == 6
  RETURN "REPLACE v WITH v + 1 ALL WHILE id < 8"
CASE c == 4 .AND. k == 7
  RETURN "REPLACE v WITH v + 1 ALL FOR MOD(id, 2) = 0"
CASE c == 4 .AND. k == 8
  RETURN "REPLACE v WITH v + 1 ALL WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 4 .AND. k == 9
  RETURN "REPLACE v WITH v + 1 REST"
CASE c == 4 .AND. k == 10
  RETURN "REPLACE v WITH v + 1 REST WHILE id < 8"
CASE c == 4 .AND. k == 11
  RETURN "REPLACE v WITH v + 1 REST FOR MOD(id, 2) = 0"
CASE c == 4 .AND. k == 12
  RETURN "REPLACE v WITH v + 1 REST WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 4 .AND. k == 13
  RETURN "REPLACE v WITH v + 1 NEXT 4"
CASE c == 4 .AND. k == 14
  RETURN "REPLACE v WITH v + 1 NEXT 4 WHILE id < 8"
CASE c == 4 .AND. k == 15
  RETURN "REPLACE v WITH v + 1 NEXT 4 FOR MOD(id, 2) = 0"
CASE c == 4 .AND. k == 16
  RETURN "REPLACE v WITH v + 1 NEXT 4 WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 4 .AND. k == 17
  RETURN "REPLACE v WITH v + 1 RECORD 5"
CASE c == 4 .AND. k == 18
  RETURN "REPLACE v WITH v + 1 RECORD 5 WHILE id < 8"
CASE c == 4 .AND. k == 19
  RETURN "REPLACE v WITH v + 1 RECORD 5 FOR MOD(id, 2) = 0"
CASE c == 4 .AND. k == 20
  RETURN "REPLACE v WITH v + 1 RECORD 5 WHILE id < 8 FOR MOD(id, 2) = 0"
CASE c == 4 .AND. k == 21
  RETURN "REPLACE v WITH v + 1 RECORD 0"
CASE c == 4 .AND. k == 22
  RETURN "REPLACE v WITH v + 1 RECORD 0 WHILE id < 8"
CASE c == 4 .AND. k == 23
  RETURN "REPLACE v WITH v + 1 RECORD 0 FOR MOD(id, 2) = 0"
CASE c == 4 .AND. k == 24
  RETURN "REPLACE v WITH v + 1 RECORD 0 WHILE id < 8 FOR MOD(id, 2) = 0"
ENDCASE
RETURN ""
%>
