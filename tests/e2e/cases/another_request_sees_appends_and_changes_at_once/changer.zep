<%
USE people SHARED
DO WHILE !FILE("watcher.ready")
ENDDO
GOTO 1
RLOCK()
REPLACE name WITH "Amy"
APPEND BLANK
REPLACE name WITH "Dee"
MEMOWRIT("changer.done", "x")
? "changed"
%>
