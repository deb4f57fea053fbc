<%
n := LOADOEDLL("extension_probe")
? CALLHELLO()
FREEOEDLL(n)
? LOADOEDLL("extension_alternate") > 0
? ALTHELLO()
? CALLHELLO()
? "never"

FUNCTION CALLHELLO
RETURN XHELLO()
%>
