<%
s := ZEPFIELDVALUE("case")
? "case", s
DO CASE
CASE s == "goto_text_x"
  OPENBOTH(s)
  c := "X"
  GOTO c
CASE s == "skip_text_count"
  OPENBOTH(s)
  c := "two"
  SKIP c
CASE s == "select_unknown_alias"
  OPENBOTH(s)
  SELECT nosuch
CASE s == "skip_without_table"
  SKIP
CASE s == "use_missing_file"
  USE nosuch EXCLUSIVE
CASE s == "replace_at_eof"
  OPENBOTH(s)
  GO BOTTOM
  SKIP
  ? EOF(), RECNO()
  REPLACE name WITH "late"
CASE s == "replace_unknown_field"
  OPENBOTH(s)
  REPLACE nosuch WITH 1
CASE s == "replace_read_only"
  USE (s + "_a") NOUPDATE EXCLUSIVE
  ? TRIM(name)
  REPLACE name WITH "new"
CASE s == "relation_logical_key"
  OPENBOTH(s)
  SET RELATION TO .T. INTO b
CASE s == "relation_text_key_without_order"
  OPENBOTH(s)
  SET RELATION TO name INTO b
CASE s == "relation_tenth"
  OPENBOTH(s)
  SET RELATION TO 1 INTO b, 2 INTO b, 3 INTO b, 1 INTO b, 2 INTO b, 3 INTO b, 1 INTO b, 2 INTO b, 3 INTO b
  ? DBRSELECT(9), DBRELATION(9)
  SET RELATION TO 1 INTO b ADDITIVE
CASE s == "relation_into_its_own_area"
  OPENBOTH(s)
  SET RELATION TO RECNO() INTO a
CASE s == "relation_closing_a_cycle"
  OPENBOTH(s)
  SET RELATION TO RECNO() INTO b
  SELECT b
  SET RELATION TO RECNO() INTO a
CASE s == "all_areas_in_use"
  FOR i := 1 TO 250
    USE ("p" + STRZERO(i, 3)) NEW EXCLUSIVE
  NEXT
  ? SELECT(), ALIAS(), USED(250)
  USE p001 NEW EXCLUSIVE
CASE s == "memo_tables_run_out_of_files"
  FOR i := 1 TO 250
    USE ("m" + STRZERO(i, 3)) NEW EXCLUSIVE
  NEXT
CASE s == "filter_without_a_free_block"
  OPENBOTH(s)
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
  SET FILTER TO age > 10
ENDCASE
? "not reached"
%>
