<%
LOCAL n, d, k
n := 0
d := 3
k := 0
DO WHILE n < 10
  n := n + 1
  IF n % d = 0
    k := k + 1
    ? n, k
  ENDIF
  IF n = 7
    d := "three"
  ENDIF
ENDDO
? "never"
%>
