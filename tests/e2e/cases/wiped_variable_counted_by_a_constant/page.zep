<%
PUBLIC w
LOCAL i
w := 0
FOR i := 1 TO 5
  w := w + 1
  w := w * 2
  ? w
  IF i = 3
    WIPEVAR("W")
  ENDIF
NEXT
? "never"
%>
