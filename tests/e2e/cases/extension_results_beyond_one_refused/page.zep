<%
LOADOEDLL("extension_probe")
? "before"
x := XTWO()
? "never"
%>
