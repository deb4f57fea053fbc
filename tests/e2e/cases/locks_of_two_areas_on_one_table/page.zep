<%
* Two areas of this one process on one table: a lock that one holds is
* refused to the other at once, never waited for (a wait of 200 seconds
* would run into the session's time-out of 20).
SET DECIMALS TO 0
PUBLIC nAsk
nAsk := 0
USE people SHARED
USE people SHARED NEW ALIAS second
SELECT 1
GOTO 2
? "first area, RLOCK() of record 2:", RLOCK()
SELECT second
GOTO 2
lk := RLOCK(200)
? "second area, RLOCK(200) of record 2:", lk, NETERR()
lk := FLOCK(200)
? "second area, FLOCK(200):", lk, NETERR()
GOTO 3
lk := RLOCK()
? "second area, RLOCK() of record 3:", lk, NETERR()
USE
? "record 2 from outside, the second area closed:", ASK("try people.dbf 1000000002 1")
? "record 3 from outside:", ASK("try people.dbf 1000000003 1")
SELECT 1
? "first area, FLOCK():", FLOCK()
USE people SHARED NEW ALIAS third
APPEND BLANK
? "APPEND BLANK beside the file lock:", NETERR(), RECCOUNT()
SELECT 1
APPEND BLANK
? "APPEND BLANK under the file lock:", NETERR(), RECCOUNT()
UNLOCK
? "the file's range from outside:", ASK("try people.dbf 1000000001 1000000000")
USE people EXCLUSIVE NEW ALIAS fourth
? "USE EXCLUSIVE beside a shared area:", NETERR(), USED()
USE other EXCLUSIVE NEW
? "USE other EXCLUSIVE:", NETERR(), USED()
USE other SHARED NEW ALIAS otherb
? "USE SHARED beside an exclusive area:", NETERR(), USED()

* Asks the process beside the page and waits for its answer.
FUNCTION ASK
PARAMETERS cText
nAsk := nAsk + 1
MEMOWRIT("ask" + LTRIM(STR(nAsk)), cText + ";")
DO WHILE !FILE("said" + LTRIM(STR(nAsk)))
ENDDO
RETURN MEMOREAD("said" + LTRIM(STR(nAsk)))
%>
