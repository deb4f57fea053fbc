<%
* Two requests read people.dbf without updating it, each holding a lock of
* record 1, while a third, which may update, asks for the same lock.
k := ZEPFIELDVALUE("reader")
IF k == "2"
  DO WHILE !FILE("reader1.locked")
  ENDDO
ENDIF
USE people SHARED NOUPDATE
GOTO 1
? "RLOCK():", RLOCK()
MEMOWRIT("reader" + k + ".locked", "x")
DO WHILE !FILE("writer.done")
ENDDO
? "still locked:", RLOCK()
%>
