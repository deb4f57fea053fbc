<%
SET DATE AMERICAN
SET CENTURY ON
SET MARK TO "*"
d := STOD("19991231")
* A date where a text is wanted: the operand shows the date as DTOC does.
? SUBSTR(d, 1)
%>
