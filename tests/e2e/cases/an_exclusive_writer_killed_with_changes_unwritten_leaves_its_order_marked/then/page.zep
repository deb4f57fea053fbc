<%
* The next request meets the order marked: error 84 until it is rebuilt.
USE solo EXCLUSIVE INDEX solo
? "not reached"
%>
