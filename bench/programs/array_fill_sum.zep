<% // An array of 4000 elements filled and summed, repeated
LOCAL i, round, total, repeats
repeats := 1
DECLARE a[4000]
FOR round := 1 TO repeats
  FOR i := 1 TO 4000
    a[i] := i
  NEXT
  total := 0
  FOR i := 1 TO 4000
    total := total + a[i]
  NEXT
NEXT
? total
%>
