<% // A counting loop: a million additions, repeated
LOCAL i, n, round, repeats
repeats := 1
FOR round := 1 TO repeats
  n := 0
  FOR i := 1 TO 1000000
    n := n + 1
  NEXT
NEXT
? n
%>
