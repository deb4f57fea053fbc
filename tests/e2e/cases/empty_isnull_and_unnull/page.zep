<%
u := .NULL.
t := "x"
t := .NULL.
n := 3
n := .NULL.
DECLARE a[2]
b := {}
? HTML "EMPTY: " + L(EMPTY("  " + CHR(9))) + L(EMPTY(CHR(13) + CHR(10) + CHR(0))) + L(EMPTY(" x")) + L(EMPTY(0)) + L(EMPTY(0.001)) + L(EMPTY(.T.)) + L(EMPTY(.F.)) + L(EMPTYOF(, 0)) + L(EMPTY(.NULL.)) + L(EMPTY(u)) + L(EMPTY(a)) + L(EMPTY(b)) + L(EMPTY(""))
? HTML "ISNULL: " + L(ISNULL(.NULL.)) + L(ISNULL(u)) + L(ISNULL(5)) + L(ISNULLOF(, 0)) + L(ISNULL("")) + L(ISNULL(t))
? HTML "UNNULL: " + S(UNNULL(5)) + S(UNNULL("abc")) + S(UNNULL(.NULL.)) + S(UNNULL(u)) + S(UNNULL(t)) + S(UNNULL(n)) + S(UNNULL(nosuch)) + S(UNNULL(.T.))

* An argument left empty is NIL.
FUNCTION EMPTYOF
PARAMETERS x, y
RETURN EMPTY(x)

FUNCTION ISNULLOF
PARAMETERS x, y
RETURN ISNULL(x)

FUNCTION L
PARAMETERS x
RETURN IIF(x, "T", "F")

FUNCTION S
PARAMETERS x
DO CASE
CASE TYPE("x") = "C"
  RETURN "[" + x + "]"
CASE TYPE("x") = "N"
  RETURN "[" + LTRIM(STR(x)) + "]"
CASE TYPE("x") = "L"
  RETURN IIF(x, "[.T.]", "[.F.]")
ENDCASE
RETURN "[?]"
%>
