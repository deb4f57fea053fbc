<%
USE people EXCLUSIVE ALIAS p
USE towns EXCLUSIVE ALIAS t NEW
GOTO 2
? "current area", LTRIM(STR(SELECT())), TRIM(name)
* The conditions run with towns current: p-> names the located area, a
* plain name is a field of towns.
LOCATE IN p FOR p->town == name
? "LOCATE IN p FOR p->town == name:", FOUND("p"), LTRIM(STR(RECNO("p"))), LTRIM(STR(SELECT()))
CONTINUE IN p
? "CONTINUE:", FOUND("p"), LTRIM(STR(RECNO("p")))
CONTINUE IN p
? "CONTINUE:", FOUND("p"), LTRIM(STR(RECNO("p")))
CONTINUE IN p
? "CONTINUE past the last:", FOUND("p"), EOF("p"), LTRIM(STR(RECNO("p")))
CONTINUE IN p
? "CONTINUE at the end:", FOUND("p"), EOF("p")
SELECT p
GO TOP
LOCATE FOR age > 35 WHILE age < 45
? "FOR age > 35 WHILE age < 45:", FOUND(), LTRIM(STR(RECNO()))
CONTINUE
? "CONTINUE:", FOUND(), LTRIM(STR(RECNO()))
GO TOP
LOCATE NEXT 3 FOR age > 50
? "NEXT 3 FOR age > 50:", FOUND(), LTRIM(STR(RECNO()))
CONTINUE
? "CONTINUE:", FOUND(), LTRIM(STR(RECNO()))
GO TOP
LOCATE NEXT 4 FOR age > 50
? "NEXT 4 FOR age > 50:", FOUND(), LTRIM(STR(RECNO()))
GOTO 5
LOCATE FOR age < 10
? "FOR age < 10 from the last record, scope ALL:", FOUND(), LTRIM(STR(RECNO()))
SET DELETED ON
LOCATE FOR age < 10
? "the same under SET DELETED ON:", FOUND(), EOF()
SET DELETED OFF
GO TOP
LOCATE REST FOR age < 10
? "REST FOR age < 10:", FOUND(), LTRIM(STR(RECNO()))
LOCATE RECORD 4 FOR age > 50
? "RECORD 4 FOR age > 50:", FOUND(), LTRIM(STR(RECNO()))
CONTINUE
? "CONTINUE:", FOUND()
LOCATE RECORD 2 FOR age > 50
? "RECORD 2 FOR age > 50:", FOUND(), LTRIM(STR(RECNO()))
GOTO 1
LOCATE FOR age > 35 WHILE age > 35
? "WHILE failing on the first record:", FOUND(), LTRIM(STR(RECNO()))
%>
