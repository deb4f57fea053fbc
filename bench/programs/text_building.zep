<% // Text building: 200 rounds of appending "ab" 5000 times
LOCAL s, i, round
FOR round := 1 TO 200
  s := ""
  FOR i := 1 TO 5000
    s := s + "ab"
  NEXT
NEXT
?? s
%>
