<%
* Appends records with a memo each, as fast as it can: a killed appender
* keeps its file named after it open so the process beside the requests
* can find it, and never ends by itself.
SET DECIMALS TO 0
w := ZEPFIELDVALUE("writer")
steady := LEFT(w, 1) == "s"
USE entries SHARED
IF !steady
  h := FCREATE(w + ".appender")
ENDIF
i := 0
DO WHILE .T.
  i := i + 1
  APPEND BLANK
  REPLACE writer WITH w, n WITH i, note WITH REPLICATE(w + " ", i % 200)
  IF i == 100
    MEMOWRIT(w + ".going", "x")
    IF steady
      * The rest once the others are killed.
      DO WHILE !FILE("killed")
      ENDDO
    ENDIF
  ENDIF
  IF steady .AND. i == 300
    EXIT
  ENDIF
ENDDO
* Its own records, read back through the table the others write.
mine := 0
GO TOP
DO WHILE !EOF()
  IF TRIM(writer) == w
    mine := mine + 1
  ENDIF
  SKIP
ENDDO
? "appended", i, "read back", mine
%>
