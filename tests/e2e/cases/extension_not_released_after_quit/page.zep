<%
LOADOEDLL("extension_probe")
? XHELLO()
QUIT
? "never"
%>
