<%
LOADOEDLL("extension_probe")
? XREAD(0, 4, 0, "fine")
? XREAD(0, 9, 0)
? "never"
%>
