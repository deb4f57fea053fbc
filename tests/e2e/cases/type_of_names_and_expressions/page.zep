<%
n := 5
c := "text"
l := .T.
u := .NULL.
e := "1+"
DECLARE a[3, 4]
b := {1, {2, 3}}
PRIVATE z
* TYPE of a text: a name's letter, or the letter of the expression run once.
? HTML "names: " + TYPE("n") + TYPE("c") + TYPE("l") + TYPE("u") + TYPE("a") + TYPE(" a ") + TYPE("M->n") + TYPE("m.c") + TYPE("nosuchvar") + TYPE("z")
? HTML "elements: " + TYPE("a[1, 2]") + TYPE("a[2]") + TYPE("b[1]") + TYPE("b[2]")
? HTML "expressions: " + TYPE("1+2") + TYPE("n * 2") + TYPE("c + 'x'") + TYPE("'a'") + TYPE("123") + TYPE(".T. .AND. l") + TYPE("{1, 2}") + TYPE("UPPER(c)") + TYPE("NIL")
? HTML "not compiled: " + TYPE("1+") + TYPE("n +* 2") + TYPE("(")
* A reference argument gives its own value's letter.
? HTML "arguments: " + TYPE(n) + TYPE(c) + TYPE(e) + TYPE(a) + TYPE(u) + TYPE(NIL) + TYPE(.NULL.)
? HTML "VTYPE: " + VTYPE("n") + VTYPE("c") + VTYPE("a") + VTYPE("nosuchvar") + VTYPE("1+2") + VTYPE("n + 1") + VTYPE("M->l") + VTYPE("")
%>
