<%
src := "{|| 1}"
FOR i := 1 TO 400
  b := &src
NEXT
? "not reached"
%>
