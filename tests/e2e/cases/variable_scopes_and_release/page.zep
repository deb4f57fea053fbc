<%
x := "page"
PUBLIC pub
pub := "public"
? COUNTER()
? COUNTER()
? HIDE()
? x, pub, glob
? LIKEREL()
? RELALL()
ta := 1
tb := 2
tab := 3
RELEASE ALL EXCEPT T?
? ta, tb
? tab

FUNCTION COUNTER
STATIC n := 0
n := n + 1
RETURN n

FUNCTION HIDE
PRIVATE x
LOCAL loc := "local"
x := "hidden"
PUBLIC glob
glob := "made inside"
RETURN x + " " + loc

FUNCTION RELALL
z := "own"
RELEASE ALL
RETURN x + " kept"

FUNCTION LIKEREL
aa := "a"
ba := "b"
RELEASE ALL LIKE A*
RETURN ba + x
%>
