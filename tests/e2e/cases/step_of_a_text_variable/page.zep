<%
LOCAL s, n
n := 1
n++
? n
s := "a"
s++
? "never"
%>
