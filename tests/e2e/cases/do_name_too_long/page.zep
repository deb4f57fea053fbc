Before
<%
c := "a"
FOR i := 1 TO 8
  c := c + c
NEXT
DO (c) WITH 1
%>
After
