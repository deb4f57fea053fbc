<%
* Seeks the keys that were there from the start, again and again, while
* the writers split the order's pages, until every writer is done: each is
* found, on its own record, every time. The writers start once every
* seeker is under way.
SET DECIMALS TO 0
USE entries SHARED INDEX bycode
MEMOWRIT("seeker" + ZEPFIELDVALUE("copy") + ".going", "x")
missed := 0
DO WHILE .T.
  done := 0
  FOR w := 1 TO 8
    IF FILE("writer" + LTRIM(STR(w)) + ".done")
      done := done + 1
    ENDIF
  NEXT
  FOR i := 0 TO 299 STEP 7
    SEEK "K" + STRZERO(i * 10, 5)
    IF !FOUND() .OR. RECNO() <> i + 1
      missed := missed + 1
    ENDIF
  NEXT
  IF done == 8
    EXIT
  ENDIF
ENDDO
? "missed:", missed
%>
