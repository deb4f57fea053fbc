<%
LOADOEDLL("extension_probe")
? XFAIL("bad <value> & more")
? "never"
%>
