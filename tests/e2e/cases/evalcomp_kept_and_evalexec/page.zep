<%
n := 9
t := "x"
st := 0
code := EVALCOMP("TWICE(base) + '!'", @n, @t)
? n, "[" + t + "]"
base := "ab"
? EVALEXEC(code, @st)
base := "cd"
r := EVALEXEC(code, @st)
? r, st
bad := EVALCOMP("1 +", @n, @t)
? n, "[" + t + "]", bad == ""
r := EVALEXEC("not code", @st)
? r, st
st := 0
gone := EVALCOMP("NOSUCHVAR + 1", @n, @t)
r := EVALEXEC(gone, @st)
? r, st
r := EVALUATE("2*3", @n, @t)
? r, n, "[" + t + "]"
r := EVALUATE("2 *", @n, @t)
? r, n
r := EVALUATE("TWICE(1 2)", @n, @t)
? r, n, "[" + t + "]"
r := EVALUATE("NOSUCH(1)", @n, @t)
? r, n, "[" + t + "]"

FUNCTION TWICE
PARAMETERS p
RETURN p + p
%>
