<%
DO WHILE !FILE("reader2.locked")
ENDDO
USE people SHARED
GOTO 1
lk := RLOCK(1)
? "RLOCK(1) while two readers hold it:", lk, NETERR()
GOTO 2
? "RLOCK() of record 2:", RLOCK()
MEMOWRIT("writer.done", "x")
%>
