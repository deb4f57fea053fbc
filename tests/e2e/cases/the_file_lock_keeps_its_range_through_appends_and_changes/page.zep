<%
* Under the file lock the area takes no index-consistency lock of its own:
* letting such a lock go again would open a hole in the file lock, there
* where the byte lies.
PUBLIC nAsk
nAsk := 0
USE entries SHARED INDEX byname
? "FLOCK():", FLOCK()
APPEND BLANK
REPLACE name WITH "CY"
GOTO 1
REPLACE name WITH "AMY"
? "the index-consistency byte from outside:", ASK("try entries.dbf 2000000000 1")
? "byte 1500000000 from outside:", ASK("try entries.dbf 1500000000 1")
UNLOCK
? "after UNLOCK:", ASK("try entries.dbf 2000000000 1"), ASK("try entries.dbf 1500000000 1")

* Asks the process beside the page and waits for its answer.
FUNCTION ASK
PARAMETERS cText
nAsk := nAsk + 1
MEMOWRIT("ask" + LTRIM(STR(nAsk)), cText + ";")
DO WHILE !FILE("said" + LTRIM(STR(nAsk)))
ENDDO
RETURN MEMOREAD("said" + LTRIM(STR(nAsk)))
%>
