<%
LOCAL s, n, i
s := "ab"
n := 1
FOR i := 1 TO 3
  s := s + "c"
  ? s
NEXT
n := s + n
? "never"
%>
