<%
USE sales EXCLUSIVE
USE totals EXCLUSIVE NEW
GOTO 2
USE frozen EXCLUSIVE NOUPDATE NEW
SELECT sales
* The fields of sales go into each record the scope chooses; those of
* totals into its current record, the second.
REPLACE done WITH .T., totals->sum WITH totals->sum + qty, totals->lines WITH totals->lines + 1 ;
  ALL FOR qty > 1
? "totals:", totals->sum, totals->lines, LTRIM(STR(RECNO("totals")))
? "sales at", LTRIM(STR(RECNO())), EOF()
* A field of a read-only area refuses the command before any record
* changes.
GO TOP
REPLACE qty WITH 0, frozen->qty WITH 1 ALL
%>
