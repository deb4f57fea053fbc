<%
? "before"
? DRVHELLO()
? "never"
%>
