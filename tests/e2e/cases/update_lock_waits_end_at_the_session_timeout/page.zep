<%
* The update lock guards the count: RECCOUNT() and APPEND BLANK wait for
* it, and another process holds it past the session's 5 seconds.
USE people SHARED
? "opened"
APPEND BLANK
? "not reached"
%>
