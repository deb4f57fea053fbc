<%
* A shared table: a command over a scope locks each record it changes.
SET DECIMALS TO 0
PUBLIC nAsk
nAsk := 0
USE people SHARED
? "FLOCK():", FLOCK()
DELETE ALL
COUNT FOR DELETED() TO nMarked
? "DELETE ALL under the file lock:", LTRIM(STR(nMarked)), EOF()
RECALL ALL
UNLOCK
GOTO 2
? "RLOCK() of record 2:", RLOCK()
DELETE FOR id = 3 .OR. id = 4
GOTO 3
? "DELETE FOR of records 3 and 4:", DELETED(), RECNO()
SKIP
? DELETED(), RECNO()
? "another process, record 4:", ASK("try people.dbf 1000000004 1")
? "another process, record 2:", ASK("try people.dbf 1000000002 1")
GOTO 2
REPLACE name WITH "kept"
? "record 2 still locked by the page:", name
RECALL WHILE id < 5
? "RECALL WHILE from record 2:", RECNO(), ASK("try people.dbf 1000000004 1")
UNLOCK
REPLACE name WITH "n" + LTRIM(STR(id)) FOR id >= 4
? "REPLACE FOR of records 4 and 5:", RECNO(), EOF(), ASK("try people.dbf 1000000005 1")
? "another process holds record 5:", ASK("hold people.dbf 1000000005 1")
DELETE ALL
? "not reached"

* Asks the process beside the page and waits for its answer.
FUNCTION ASK
PARAMETERS cText
nAsk := nAsk + 1
MEMOWRIT("ask" + LTRIM(STR(nAsk)), cText + ";")
DO WHILE !FILE("said" + LTRIM(STR(nAsk)))
ENDDO
RETURN MEMOREAD("said" + LTRIM(STR(nAsk)))
%>
