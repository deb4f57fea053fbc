<%
? "one"
s := "a"
x := 1 + s
? "never"
%>
