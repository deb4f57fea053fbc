<%
USE nums EXCLUSIVE
USE other EXCLUSIVE NEW
SELECT nums
SET FILTER TO even
? "DBFILTER():", DBFILTER(), "on record", LTRIM(STR(RECNO()))
GO TOP
? "shown:"
DO WHILE !EOF()
  ?? "", LTRIM(STR(id))
  SKIP
ENDDO
?
GO BOTTOM
? "GO BOTTOM:", LTRIM(STR(RECNO()))
SKIP -1
? "SKIP -1:", LTRIM(STR(RECNO()))
SKIP -3
? "SKIP -3:", LTRIM(STR(RECNO())), BOF()
GOTO 3
? "GOTO 3:", LTRIM(STR(RECNO()))
SET FILTER TO
? "SET FILTER TO:", "[" + DBFILTER() + "]", "on record", LTRIM(STR(RECNO()))
SKIP
? "SKIP:", LTRIM(STR(RECNO()))
SET FILTER TO id > 100
GO TOP
? "nothing shows:", LTRIM(STR(RECNO())), EOF()
SET FILTER TO id > 1 IN other
? "in other:", DBFILTER(2), "[" + DBFILTER() + "]", DBFILTER("other")
SELECT other
GO TOP
? "other's first:", LTRIM(STR(id))
%>
