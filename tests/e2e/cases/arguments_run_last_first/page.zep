<%
? PAIR(C(), C())
? C(), C()
? C() + C() * 10

FUNCTION PAIR
PARAMETERS a, b
RETURN a * 10 + b

FUNCTION C
STATIC n := 0
n := n + 1
RETURN n
%>
