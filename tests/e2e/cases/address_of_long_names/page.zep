<%
c := "twice"
FOR i := 1 TO 60
  c := c + " "
NEXT
? CALL(ADDRESS(c + "junk"), 3)
c := "x"
FOR i := 1 TO 55
  c := c + "y"
NEXT
? "long name"
p := ADDRESS(c)

FUNCTION TWICE
PARAMETERS n
RETURN n * 2
%>
