<%
LOCAL i, lim
lim := 3
FOR i := 1 TO lim
  ?? i
NEXT
lim := "5"
FOR i := 1 TO lim
  ?? i
NEXT
? "never"
%>
