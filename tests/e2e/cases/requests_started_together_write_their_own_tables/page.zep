<%
* Four copies of this request run at once, each on its own table.
k := VAL(ZEPFIELDVALUE("copy"))
USE ("t" + LTRIM(STR(k))) EXCLUSIVE
FOR i := 1 TO 50 * k
  APPEND BLANK
  REPLACE copy WITH k, n WITH i
NEXT
? "appended", RECCOUNT() == 50 * k, RECCOUNT() > 0
%>
