<%
SET DECIMALS TO 4
SET POINT TO ","
n := 1.5
* A number where a text is wanted: the operand has SET DECIMALS decimals.
? SUBSTR(n, 1)
%>
