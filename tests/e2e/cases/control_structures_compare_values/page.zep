<%
FOR i := 1 TO 10 STEP 3
  ?? i
NEXT
?
FOR i := 3 TO 1 STEP -1
  ?? i
NEXT
?
x := 0.1
n := 0
DO WHILE x < 1
  x := x + 0.1
  n := n + 1
ENDDO
? n, x
s := ""
DO WHILE s < "aaaa"
  s := s + "a"
ENDDO
? s
FOR k := 1 TO 4
  DO CASE
  CASE k = 1
    ? "one"
  CASE k == 2
    ? "two"
  CASE "z" $ "xyz" .AND. k = 3
    ? "three"
  OTHERWISE
    ? "other", k
  ENDCASE
NEXT
w := "abc"
IF w = "ab"
  ? "prefix equal"
ENDIF
IF !(w == "ab")
  ? "not identical"
ENDIF
IF w > "abb" .AND. w < "abd"
  ? "between"
ELSE
  ? "outside"
ENDIF
%>
