<%
* Reads while the changer page changes record 1 and appends record 4.
SET DECIMALS TO 0
USE people SHARED
GOTO 1
? "before:", RECCOUNT(), name
MEMOWRIT("watcher.ready", "x")
DO WHILE !FILE("changer.done")
ENDDO
GOTO RECNO()
? "GOTO RECNO():", RECNO(), name
GOTO 4
? "GOTO 4:", RECNO(), EOF(), name
? "RECCOUNT():", RECCOUNT()
%>
