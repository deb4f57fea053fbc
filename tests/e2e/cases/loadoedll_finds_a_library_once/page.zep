<%
n := LOADOEDLL("extension_probe")
? n > 0, n == LOADOEDLL("extension_probe"), n == LOADOEDLL("Extension_Probe"), n == LOADOEDLL("EXTENSION_PROBE.SO"), n == LOADOEDLL("extension_probe.so")
? XHELLO()
%>
