<%
* RLOCK waits its 200 seconds only within the session's 5.
USE people SHARED
GOTO 1
? "RLOCK(200):"
? RLOCK(200)
? "not reached"
%>
