<%
k := ZEPFIELDVALUE("kind")
DO WHILE !FILE(k + ".locked")
ENDDO
IF k == "file"
  USE people SHARED
  ? "FLOCK(1) while the holder lives:", FLOCK(1)
  MEMOWRIT(k + ".refused", "x")
  ? "FLOCK(20) once it is killed:", FLOCK(20)
ELSE
  USE places SHARED
  GOTO 2
  ? "RLOCK(1) while the holder lives:", RLOCK(1)
  MEMOWRIT(k + ".refused", "x")
  ? "RLOCK(20) once it is killed:", RLOCK(20)
ENDIF
%>
