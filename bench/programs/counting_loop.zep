<% // A counting loop: five million additions
LOCAL i, n
n := 0
FOR i := 1 TO 5000000
  n := n + 1
NEXT
? n
%>
