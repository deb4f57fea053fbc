<%
TYPE notes.txt
cName := "report.txt"
TYPE (cName) COLOR W/B TO PRINT
TYPE notes.txt TO FILE copy.txt
? "after"
%>
