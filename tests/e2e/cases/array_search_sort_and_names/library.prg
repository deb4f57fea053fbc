<%
PROCEDURE USEREXIT
RETURN

* The elements of a one- or two-dimensional array as text, rows after "|".
FUNCTION J
PARAMETERS arr
PRIVATE s, i, k
s := ""
IF ADIM(arr) == 1
  FOR i := 1 TO ALEN(arr)
    s := s + IIF(i > 1, ",", "") + T(arr[i])
  NEXT
ELSE
  FOR i := 1 TO ALEN(arr) / ALEN(arr[1])
    FOR k := 1 TO ALEN(arr[1])
      s := s + IIF(k > 1, ",", IIF(i > 1, "|", "")) + T(arr[i, k])
    NEXT
  NEXT
ENDIF
RETURN s

* A value as short text: numbers in digits, dates as "d" and DTOS.
FUNCTION T
PARAMETERS x
PRIVATE k
k := VTYPE("x")
DO CASE
CASE k == "N"
  RETURN LTRIM(STR(x, 10, 0))
CASE k == "C"
  RETURN x
CASE k == "D"
  RETURN "d" + DTOS(x)
CASE k == "L"
  RETURN IIF(x, "T", "F")
ENDCASE
RETURN k
%>
