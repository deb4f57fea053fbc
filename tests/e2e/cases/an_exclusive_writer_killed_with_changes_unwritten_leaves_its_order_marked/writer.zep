<%
* Appends and changes records of a table opened for itself alone: the
* records wait in the area's window, the keys go to the order at once.
* Then it waits, between changes, to be killed.
USE solo EXCLUSIVE INDEX solo
FOR i := 1 TO 300
  APPEND BLANK
  REPLACE code WITH "K" + STRZERO(MOD(i * 7919, 3000), 5) + "x"
  GOTO MOD(i * 37, 300) + 1
  REPLACE code WITH "K" + STRZERO(MOD(i * 104729, 3000), 5) + "y"
NEXT
MEMOWRIT("going", "x")
DO WHILE .T.
ENDDO
%>
