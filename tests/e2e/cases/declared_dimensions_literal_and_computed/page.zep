<%
DECLARE a[4999], b[(17856)]
a[4999] := "last of a"
n := 17856
b[n] := "last of b"
? a[4999]
? b[(17856)]
? b[n] == b[(n)]
%>
