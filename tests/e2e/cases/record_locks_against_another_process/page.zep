<%
PUBLIC nAsk
nAsk := 0
USE empty SHARED
lk := RLOCK()
? "RLOCK() on an empty table:", lk, NETERR()
UNLOCK
? "UNLOCK:", NETERR()
USE people SHARED
GO BOTTOM
SKIP
lk := RLOCK()
? "RLOCK() at EOF:", lk, NETERR(), EOF()
GOTO 2
? "another process:", ASK("hold people.dbf 1000000002 1")
lk := RLOCK(1)
? "RLOCK(1) of that record:", lk, NETERR()
lk := RLOCK(0)
? "RLOCK(0):", lk, NETERR()
lk := RLOCK(257)
? "RLOCK(257) waits one second:", lk, NETERR()
lk := FLOCK(1)
? "FLOCK(1):", lk, NETERR()
? "another process:", ASK("free people.dbf 1000000002 1")
lk := RLOCK(5)
? "RLOCK(5):", lk, NETERR()
lk := RLOCK()
? "RLOCK() again:", lk, NETERR()
? "record 2 from outside:", ASK("try people.dbf 1000000002 1")
GOTO 3
? "RLOCK() of record 3:", RLOCK()
? "record 2 from outside:", ASK("try people.dbf 1000000002 1")
? "record 3 from outside:", ASK("try people.dbf 1000000003 1")
lk := FLOCK()
? "FLOCK():", lk, NETERR()
? "record 3 from outside:", ASK("try people.dbf 1000000003 1")
? "record 1500000000 from outside:", ASK("try people.dbf 1500000000 1")
? "the index-consistency byte from outside:", ASK("try people.dbf 2000000000 1")
? "the update byte from outside:", ASK("try people.dbf 1000000000 1")
GOTO 1
lk := RLOCK()
? "RLOCK() under the file lock:", lk, NETERR()
UNLOCK
? "the file's range from outside:", ASK("try people.dbf 1000000001 1000000000")
? "another process:", ASK("hold people.dbf 1000000001 1")
lk := RLOCK(1)
? "RLOCK(1) of record 1:", lk, NETERR()
CLOSE ALL
UNLOCK
? "UNLOCK with no table open:", NETERR()
? "another process:", ASK("free people.dbf 1000000001 1")

* Asks the process beside the page and waits for its answer.
FUNCTION ASK
PARAMETERS cText
nAsk := nAsk + 1
MEMOWRIT("ask" + LTRIM(STR(nAsk)), cText + ";")
DO WHILE !FILE("said" + LTRIM(STR(nAsk)))
ENDDO
RETURN MEMOREAD("said" + LTRIM(STR(nAsk)))
%>
