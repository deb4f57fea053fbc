<%
LOCAL s, i, round
FOR round := 1 TO 200
  s := ""
  FOR i := 1 TO 5000
    s := s + "ab"
  NEXT
NEXT
?? s
%>
