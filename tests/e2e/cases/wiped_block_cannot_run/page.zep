<%
src := "{|| 2}"
FOR i := 1 TO 400
  b := &src
  WIPEBLOCK(b)
NEXT
? "slots reused"
b := {|| "ran"}
? EVAL(b)
WIPEBLOCK(b)
? EVAL(b)
%>
