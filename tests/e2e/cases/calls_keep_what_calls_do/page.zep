<%
// What a call does to the caller's names and to its result, whichever way
// the call is made: parameters hiding the caller's PRIVATE variables and
// giving them back, arguments by reference, missing and extra arguments,
// results of every kind, PUBLIC variables made by the callee (one of them
// its own parameter), deep recursion, and an error inside a called routine.
PRIVATE n, s
n := 7
s := "caller"
? TWICE(5), n
? SEESCALLER(), n
x := 1
BUMP(@x)
BUMP(@x)
? x
? COUNTED(1), COUNTED(1, 2), COUNTED()
? KINDS(1), KINDS(2), KINDS(3), KINDS(4), KINDS(5)
? NORETURN(3)
? MIXED(2, "ab", 3)
? FIB(15)
? DOWN(27), n
MAKEPUB(4)
? pub, n
? HALF(65535), HALF(32767 + 1), HALF(-3)
OWNPUB(9)
? n
? BAD(n), "never"

FUNCTION TWICE(n)
n := n * 2
RETURN n + 1

FUNCTION SEESCALLER
n := n + 1
RETURN s + "!"

PROCEDURE BUMP(v)
v := v * 10 + 1
RETURN

FUNCTION COUNTED(a, b)
RETURN PCOUNT() * 100 + IIF(TYPE("b") = "U", 0, 1)

FUNCTION KINDS(k)
LOCAL d
IF k = 1
  RETURN .T.
ELSEIF k = 2
  RETURN CTOD("01/02/2003")
ELSEIF k = 3
  d := "text"
  RETURN d
ELSEIF k = 4
  RETURN k / 3
ENDIF
RETURN k = 5

FUNCTION NORETURN(z)
z := z + 1

FUNCTION MIXED(a, b, c)
RETURN b + STR(a + c, 2)

FUNCTION FIB(n)
IF n < 2
  RETURN n
ENDIF
RETURN FIB(n - 1) + FIB(n - 2)

FUNCTION DOWN(n)
IF n <= 0
  RETURN 0
ENDIF
RETURN DOWN(n - 1) + 1

PROCEDURE MAKEPUB(n)
PUBLIC pub
pub := n * 3
n := n + 100
RETURN

PROCEDURE OWNPUB(n)
PUBLIC n
RETURN

FUNCTION HALF(h)
RETURN h / 2

FUNCTION BAD(n)
LOCAL t
t := n * 2
RETURN t + "x"
%>
