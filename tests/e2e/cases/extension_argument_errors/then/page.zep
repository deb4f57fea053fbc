<%
LOADOEDLL("extension_probe")
? XREAD(0, 4, 0, 12)
? "never"
%>
