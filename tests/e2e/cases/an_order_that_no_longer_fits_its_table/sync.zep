<%
* GOTO brings the controlling order to the record: an order without the
* record's key does not fit its table (47; a shared one after trying again
* for a while, as another process may be halfway through its change), and
* one with a FOR condition puts the area at its phantom record.
SET DECIMALS TO 0
tb := "t" + ZEPFIELDVALUE("table")
IF ZEPFIELDVALUE("table") == "1"
  USE (tb) EXCLUSIVE
ELSE
  USE (tb) SHARED
ENDIF
SET INDEX TO (tb)
GOTO 2
? "GOTO 2:", RECNO(), name
GOTO 3
? "GOTO 3:", RECNO(), EOF()
%>
