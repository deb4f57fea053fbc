<%
* Changes reach the file at SKIP 0 and COMMIT, before the areas are closed;
* EXECUTE then ends the run in place of zepserver, so nothing is closed and
* only what was written already is in the files.
USE skipped EXCLUSIVE
GOTO 2
REPLACE name WITH "skip 0"
SKIP 0
? "SKIP 0 stays on", LTRIM(STR(RECNO()))
USE committed EXCLUSIVE NEW
GOTO 3
REPLACE name WITH "commit"
APPEND BLANK
REPLACE id WITH 4, name WITH "appended"
COMMIT
USE kept EXCLUSIVE NEW
GOTO 1
REPLACE name WITH "unsaved"
EXECUTE "/bin/true"
%>
