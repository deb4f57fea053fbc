<%
s := ZEPFIELDVALUE("case")
? "case", s
DO CASE
CASE s == "next_zero"
  USE (s) EXCLUSIVE ALIAS people
  COUNT NEXT 1 TO n
  ? "NEXT 1:", n
  COUNT NEXT 0 TO n
CASE s == "record_zero"
  USE (s) EXCLUSIVE ALIAS people
  GOTO 2
  DELETE RECORD 0
  COUNT RECORD 0 TO n
  ? "RECORD 0:", n, "at", LTRIM(STR(RECNO())), DELETED()
  LIST RECORD 0 name
  ? "listed nothing"
  COUNT RECORD 9 TO n
  ? "RECORD 9:", n, EOF()
CASE s == "continue_without_locate"
  USE (s) EXCLUSIVE ALIAS people
  CONTINUE
CASE s == "delete_read_only"
  USE (s) EXCLUSIVE ALIAS people NOUPDATE
  DELETE
CASE s == "recall_read_only"
  USE (s) EXCLUSIVE ALIAS people NOUPDATE
  RECALL ALL
CASE s == "replace_read_only"
  USE (s) EXCLUSIVE ALIAS people NOUPDATE
  REPLACE age WITH 1 ALL
CASE s == "sum_text_value"
  USE (s) EXCLUSIVE ALIAS people
  SUM name TO x
CASE s == "sum_more_expressions"
  USE (s) EXCLUSIVE ALIAS people
  SUM age, age TO x
CASE s == "sum_more_targets"
  USE (s) EXCLUSIVE ALIAS people
  SUM age TO x, y
CASE s == "average_more_targets"
  USE (s) EXCLUSIVE ALIAS people
  AVERAGE age TO x, y
CASE s == "list_file_in_missing_directory"
  USE (s) EXCLUSIVE ALIAS people
  LIST name TO FILE nodir/out
CASE s == "list_file_name_too_long"
  USE (s) EXCLUSIVE ALIAS people
  LIST name TO FILE ("nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnx")
CASE s == "count_without_table"
  COUNT TO n
CASE s == "blocks_all_held"
  USE (s) EXCLUSIVE ALIAS people
  src := "{|| .T.}"
  DECLARE blocks[350]
  n := 0
  * Every block a macro makes holds a slot, and making one takes a slot for
  * a moment: 349 of them, then the last slot for a block of the page.
  DO WHILE n < 349
    n := n + 1
    blocks[n] := &src
  ENDDO
  blocks[350] := {|| .F.}
  ? "350 blocks held"
  DELETE ALL FOR age > 10
ENDCASE
? "end of page"
%>
