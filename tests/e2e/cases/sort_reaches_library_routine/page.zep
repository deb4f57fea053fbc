<%
SORT ON name, city /D /C TO sorted
cOut := "by_code"
SORT ALL IN 2 ON code DESCENDING, zip TO (cOut)
SORT ON name ASCENDING, city /A /C TO third
? "after"
%>
