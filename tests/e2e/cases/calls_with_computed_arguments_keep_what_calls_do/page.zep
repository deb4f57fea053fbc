<%
// Calls whose last argument is computed in the call, and calls without
// arguments, keep what every call does: each pair of operands, a result
// that leaves the 16-bit integers, operands that are no numbers, a call
// inside an argument, several arguments, PARAMETERS of several names
// given fewer arguments or other kinds, a procedure without RETURN, calls
// made from a code block, and an error inside a routine called this way.
PRIVATE n, k
n := 4
k := 3
? ADDONE(n - 1), ADDONE(2 * k), ADDONE(n + k), ADDONE(5 - 2)
? ADDONE(65535 + 1), ADDONE(1 - 2), ADDONE(n / 3), ADDONE(n - n)
? ADDONE(ADDONE(n) + 1), n, k
? PAIR(n, k - 1), PAIR(n - 1, n + 1), PAIR(ADDONE(1), ADDONE(2) * 2)
? SEVERAL(1, 2, n - 1), SEVERAL(n, "x", k + 1), SEVERAL(n - 1)
? KINDOF("ab" + "c"), KINDOF(.T.), KINDOF(CTOD("01/02/2003")), KINDOF(n * 1.5)
? ECHO("text"), ECHO(n - 5), NOARGS(), n
DO SHOW WITH n - 1, k * 2
? EVAL({|x| PAIR(x, x - 1)}, 5), SUMTO(20), n
? HIDES(n - 1), n
? FAILS(n - 1), "never"

FUNCTION ADDONE(n)
RETURN n + 1

FUNCTION PAIR(a, b)
RETURN a * 10 + b

FUNCTION SEVERAL
PARAMETERS a, b, c
RETURN PCOUNT() * 100 + IIF(TYPE("b") = "C", 10, 0) + IIF(TYPE("c") = "N", c, 0)

FUNCTION KINDOF(v)
RETURN TYPE("v")

FUNCTION ECHO(e)
RETURN e

FUNCTION NOARGS
n := n + 1

PROCEDURE SHOW(a, b)
? "show", a, b, n
RETURN

FUNCTION SUMTO(m)
IF m <= 0
  RETURN 0
ENDIF
RETURN SUMTO(m - 1) + m

FUNCTION HIDES(n)
n := n * 100
RETURN ADDONE(n - 1) + n

FUNCTION FAILS(n)
LOCAL t
t := ADDONE(n * 2)
RETURN t + "x"
%>
