<%
? 10 / 4
SET DECIMALS TO 0
? 10 / 4
SET DECIMALS TO 3
SET POINT TO ","
? 10 / 4
SET POINT TO
? 10 / 4
? "abc" = "ab"
SET EXACT ON
? "abc" = "ab"
SET EXACT OFF
? "abc" = "ab"
%>