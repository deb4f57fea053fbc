<%
SET DECIMALS TO 0
PUBLIC nAsk
nAsk := 0
USE people SHARED
GOTO 1
? "RLOCK():", RLOCK()
REPLACE name WITH "Amy"
? "REPLACE under the record lock:", name
UNLOCK
? "another process, the file's range:", ASK("hold people.dbf 1000000001 1000000000")
APPEND BLANK
? "APPEND BLANK under another process's file lock:", NETERR(), RECCOUNT()
? "another process:", ASK("free people.dbf 1000000001 1000000000")
? "FLOCK():", FLOCK()
FOR i := 1 TO 100
  APPEND BLANK
  REPLACE name WITH "n" + LTRIM(STR(i))
NEXT
? "100 APPEND BLANK under the file lock:", RECCOUNT(), NETERR()
UNLOCK
GOTO 2
? "REPLACE without a lock:"
REPLACE name WITH "Bea"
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
