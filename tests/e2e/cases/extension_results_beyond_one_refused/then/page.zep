<%
LOADOEDLL("extension_probe")
FOR k := 0 TO 79
  p := XPOINTER(k)
NEXT
? "never"
%>
