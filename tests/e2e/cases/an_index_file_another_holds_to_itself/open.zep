<%
* Opening an index file that another holder keeps to itself is tried again
* once a second, 20 times, before it fails.
SET DECIMALS TO 0
tb := ZEPFIELDVALUE("table")
USE (tb) SHARED
SET INDEX TO (tb)
? "opened:", INDEXKEY(1)
SEEK "BOB"
? "SEEK BOB:", FOUND(), RECNO()
%>
