<% // An array filled and summed, 300 rounds over 4000 elements
LOCAL i, round, total
DECLARE a[4000]
total := 0
FOR round := 1 TO 300
  FOR i := 1 TO 4000
    a[i] := i
  NEXT
  FOR i := 1 TO 4000
    total := total + a[i]
  NEXT
NEXT
? total
%>
