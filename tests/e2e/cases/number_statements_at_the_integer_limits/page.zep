<%
SET DECIMALS TO 0
LOCAL a, b, i, n, k
a := 32767
b := a + 1
? "32767 + 1:", b, b - 1, b * 2
b := a + a
? "32767 + 32767:", b
a := 65535
b := a * 1
? "65535 * 1:", b, a + 0, a - 1, 65535 - a, a / 5, a % 7
b := 255
b := b * b
? "255 * 255:", b, b * b
b := 256
b := b * b
? "256 * 256:", b
b := 5
? "5 - 7:", b - 7, 7 - b, b - b, b / 2, b * 13107, b * 13108
b := 5 - 7
? "5 - 7 stored:", b
n := 254
n++
? "254 ++:", n
n++
? "255 ++:", n
n := 65534
n++
? "65534 ++:", n
n++
? "65535 ++:", n
n := 0
n--
? "0 --:", n
n := 1
--n
? "1 --:", n
k := 0
FOR i := 65530 TO 65540
  k := k + i
NEXT
? "FOR over 65535:", i, k
k := 0
FOR i := 10 TO 1 STEP -3
  k := k * 10 + i
NEXT
? "FOR down:", i, k
k := 0
n := 65535
DO WHILE n > 65530
  n := n - 1
  IF n % 2 = 0
    k := k + 1
  ENDIF
ENDDO
? "DO WHILE with %:", n, k
a := 65535
b := 32768
IF a > b
  ? "65535 > 32768"
ENDIF
IF b < a
  ? "32768 < 65535"
ENDIF
IF a - 1 = 65534
  ? "65535 - 1 = 65534"
ENDIF
%>
