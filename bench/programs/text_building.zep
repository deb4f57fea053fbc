<% // Text building: "ab" appended 5000 times, repeated
LOCAL s, i, round, repeats
repeats := 1
FOR round := 1 TO repeats
  s := ""
  FOR i := 1 TO 5000
    s := s + "ab"
  NEXT
NEXT
?? s
%>
