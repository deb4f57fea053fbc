<%
* Takes its lock, keeps the file named after it open so the process beside
* the requests can find it, and waits to be killed.
k := ZEPFIELDVALUE("kind")
IF k == "file"
  USE people SHARED
  FLOCK()
ELSE
  USE places SHARED
  GOTO 2
  RLOCK()
ENDIF
h := FCREATE(k + ".holder")
MEMOWRIT(k + ".locked", "x")
DO WHILE .T.
ENDDO
%>
