<%
USE people SHARED
GOTO 2
? "RLOCK():", RLOCK()
DELETE
? "DELETE under the record lock:", DELETED()
RECALL
UNLOCK
? "DELETE without a lock:"
DELETE
? "not reached"
%>
