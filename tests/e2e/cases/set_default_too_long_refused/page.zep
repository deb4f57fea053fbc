<%
SET DEFAULT TO "/dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
? SET("DEFAULT")
SET DEFAULT TO "  /ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddx"
? "never"
%>
