<%
USE cust EXCLUSIVE
USE orders EXCLUSIVE NEW
USE notes EXCLUSIVE NEW
SELECT orders
SET RELATION TO cust INTO cust
? "relation 1:", DBRELATION(), LTRIM(STR(DBRSELECT())), "relation 2: [" + DBRELATION(2) + "]", LTRIM(STR(DBRSELECT(2)))
DO WHILE !EOF()
  ? "order", LTRIM(STR(id)), "customer", LTRIM(STR(RECNO("cust"))), "[" + TRIM(cust->name) + "]", EOF("cust")
  SKIP
ENDDO
? "at EOF the child is at EOF too:", EOF("cust"), LTRIM(STR(RECNO("cust")))
SET RELATION TO id + 0 INTO notes ADDITIVE
GOTO 2
? "two relations:", DBRELATION(1), DBRELATION(2), LTRIM(STR(DBRSELECT(1))), LTRIM(STR(DBRSELECT(2)))
? "order 2:", TRIM(cust->name), TRIM(notes->text)
SKIP -1
? "order 1:", TRIM(cust->name), TRIM(notes->text)
GO BOTTOM
? "order 4:", EOF("cust"), TRIM(notes->text)
SET RELATION TO
? "cleared: [" + DBRELATION() + "]", LTRIM(STR(DBRSELECT()))
GO TOP
? "no longer followed:", LTRIM(STR(RECNO("cust"))), LTRIM(STR(RECNO("notes")))
* A chain: orders to notes, notes to cust.
SELECT notes
SET RELATION TO 5 - RECNO() INTO cust
SELECT orders
SET RELATION TO id INTO notes
GOTO 3
? "chain:", LTRIM(STR(RECNO("notes"))), LTRIM(STR(RECNO("cust"))), TRIM(cust->name)
SET RELATION TO RECNO() INTO cust IN notes ADDITIVE
? "in notes:", DBRELATION(2, "notes"), LTRIM(STR(DBRSELECT(2, 3)))
* The key is the parent's: its names are read with the parent current.
SELECT notes
SET RELATION TO cust INTO cust IN orders
SELECT orders
GOTO 2
? "order 2 from notes:", LTRIM(STR(RECNO("cust"))), TRIM(cust->name)
%>
