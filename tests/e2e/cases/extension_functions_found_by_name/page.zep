<%
? LOADOEDLL("extension_probe") > 0, LOADOEDLL("extension_alternate") > 0
? XHELLO(), ALTHELLO()
? FROMLIBRARY()
? XCOUNT(1, "two", .T.)
? SWAPPEDCALLS()
? SWAPPEDCALLS()
%>
