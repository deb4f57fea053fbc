<%
n := LOADOEDLL("extension_probe")
? FREEOEDLL(n)
? LOADOEDLL("extension_probe") > 0
? FREEOEDLL(12345)
? "never"
%>
