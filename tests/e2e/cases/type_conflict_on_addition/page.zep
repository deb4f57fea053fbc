<%
? "before"
s := "a"
n := 1
x := s + n
? "never"
%>
