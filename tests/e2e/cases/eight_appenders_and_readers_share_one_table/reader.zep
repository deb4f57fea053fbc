<%
* Reads the table again and again while the appenders write, until it holds
* all 8000 records: the count never falls, and every record it reads is
* whole, blank or with its id and that id's memo.
SET DECIMALS TO 0
USE entries SHARED
last := 0
falls := 0
broken := 0
DO WHILE .T.
  c := RECCOUNT()
  IF c < last
    falls := falls + 1
  ENDIF
  last := c
  GO TOP
  DO WHILE !EOF()
    IF id <> 0
      i := MOD(id - 1, 1000) + 1
      IF !(note == REPLICATE("memo " + LTRIM(STR(id)) + " ", 1 + i % 70))
        broken := broken + 1
      ENDIF
    ELSEIF !EMPTY(note)
      broken := broken + 1
    ENDIF
    SKIP
  ENDDO
  IF c >= 8000
    EXIT
  ENDIF
ENDDO
? "falls:", falls, "broken:", broken, "count:", RECCOUNT()
%>
