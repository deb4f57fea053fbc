<%
* Appends in two areas and no CLOSE: the end of the run writes both tables
* back, also when the run ends with an error.
how := ZEPFIELDVALUE("how")
USE (how + "_a") EXCLUSIVE
USE (how + "_b") EXCLUSIVE NEW
APPEND BLANK
REPLACE name WITH "two"
SELECT 1
APPEND BLANK
REPLACE id WITH 2, note WITH "second " + how
? "appended", LTRIM(STR(RECCOUNT(1))), LTRIM(STR(RECCOUNT(2)))
IF how == "error"
  s := "a"
  x := 1 + s
ENDIF
%>
