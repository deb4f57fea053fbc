<%
* A million "a": each replaced by 65000 characters would pass any 32-bit length.
s := REPLICATE("a", 50000)
s := s + s + s + s + s + s + s + s + s + s
s := s + s
? LEN(s)
? LEN(STRTRAN(s, "a", "bb", 1, 20000))
? LEN(STRTRAN(s, "a", SPACE(65000)))
? "not reached"
%>
