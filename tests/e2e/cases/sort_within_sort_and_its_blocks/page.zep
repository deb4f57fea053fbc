<%
SORT ON name /C TO outer
* SORT gives its WHILE and FOR blocks back: every code-block slot can be
* taken after it (349 blocks made by macros, whose compile takes a slot
* while it runs, and one more of the page's own), and then SORT with a FOR
* finds none free.
FOR i := 1 TO 10
  SORT ON name TO again FOR .T. WHILE .T.
NEXT
DECLARE aBlocks[349]
FOR i := 1 TO 349
  c := "{|| " + LTRIM(STR(i)) + "}"
  aBlocks[i] := &c
NEXT
last := {|| 0}
? "all held"
SORT ON name TO never FOR .T.
? "not reached"
%>
