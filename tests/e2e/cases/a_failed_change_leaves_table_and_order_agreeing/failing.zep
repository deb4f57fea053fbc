<%
* A change that a run-time error ends: a value after the first pair is
* stored, or the order's key of the changed record. The record and its
* order stay as they were.
SET DECIMALS TO 0
way := ZEPFIELDVALUE("way")
tb := "t" + ZEPFIELDVALUE("table")
IF LEFT(way, 9) == "exclusive"
  USE (tb) EXCLUSIVE
ELSE
  USE (tb) SHARED
ENDIF
SET INDEX TO (tb)
GOTO 2
IF LEFT(way, 6) == "shared"
  ? "RLOCK():", RLOCK()
ENDIF
IF way == "shared_append"
  APPEND BLANK
  ? "APPEND BLANK with the new record held elsewhere:", NETERR(), RECCOUNT(), RECNO()
ELSEIF RIGHT(way, 5) == "value"
  REPLACE name WITH "ZED", price WITH NOSUCH()
ELSE
  REPLACE name WITH "ZED", price WITH -1
ENDIF
IF way != "shared_append"
  ? "not reached"
ENDIF
%>
