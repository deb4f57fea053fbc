<%
? "no table:", "[" + ALIAS() + "]", "[" + DBF() + "]", BOF(), EOF(), FOUND(), DELETED(), USED()
? "numbers:", RECNO(), RECCOUNT(), LASTREC(), RECSIZE(), HEADER(), FCOUNT(), DBRSELECT()
? "texts: [" + FIELD(1) + "][" + FIELDNAME(1) + "][" + DBFILTER() + "][" + DBRELATION() + "]", "[" + DTOS(LUPDATE()) + "]", EMPTY(LUPDATE())
? "named areas without a table:", BOF(7), EOF("nosuch"), RECNO(300), USED("b"), RECCOUNT(0), "[" + ALIAS(251) + "]"
? "SELECT():", SELECT(), "NETWORK():", NETWORK(), "NETERR():", NETERR()
USE people EXCLUSIVE
? "ALIAS():", ALIAS(), "DBF() is the table's path in upper case:", DBF() == UPPER(ZEPCONFIGVAR("ZEPDir") + "/data/people.dbf")
? "sizes:", LTRIM(STR(RECCOUNT())), LTRIM(STR(LASTREC())), LTRIM(STR(RECSIZE())), LTRIM(STR(HEADER())), LTRIM(STR(FCOUNT()))
? "fields: [" + FIELD(0) + "][" + FIELD(1) + "][" + FIELDNAME(5) + "][" + FIELD(6) + "][" + FIELD(99) + "]"
? "first record deleted:", LTRIM(STR(RECNO())), DELETED()
SKIP -1
? "SKIP -1 from it:", LTRIM(STR(RECNO())), BOF(), DELETED()
SKIP
? "the second:", LTRIM(STR(RECNO())), DELETED(), DELETED(1), DELETED("people")
SELECT 0
? "SELECT 0:", LTRIM(STR(SELECT()))
SELECT 1
n := SELECT(0)
? "SELECT(0):", LTRIM(STR(n)), "now", LTRIM(STR(SELECT()))
n := SELECT("nosuch")
? "SELECT('nosuch'):", LTRIM(STR(n)), "still", LTRIM(STR(SELECT()))
n := SELECT("people")
? "SELECT('people'):", LTRIM(STR(n)), "now", LTRIM(STR(SELECT()))
USE people IN 1 NOUPDATE ALIAS again
USE people IN 9 NOUPDATE ALIAS more
n := SELECT(9)
? "SELECT(9):", LTRIM(STR(n)), "now", LTRIM(STR(SELECT()))
n := SELECT(5)
? "SELECT(5), an empty area:", LTRIM(STR(n)), "still", LTRIM(STR(SELECT()))
n := SELECT("again")
? "SELECT('again'):", LTRIM(STR(n)), "now", LTRIM(STR(SELECT()))
? "another area by number and alias:", ALIAS(9), LTRIM(STR(RECNO("more"))), USED(9), EOF(9), LTRIM(STR(FCOUNT("more")))
%>
