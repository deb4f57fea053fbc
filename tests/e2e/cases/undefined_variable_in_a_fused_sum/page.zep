<%
LOCAL total, i
total := 0
FOR i := 1 TO 3
  total := total + i
NEXT
? total
total := total + q
? "never"
%>
