<%
s := ZEPFIELDVALUE("case")
? "case", s
DEFINE DBTYPE TABLES DRIVER table_driver
SET DBTYPE TO TABLES
DO CASE
CASE s == "x_letter"
  USE odd EXCLUSIVE
  ? x
CASE s == "y_letter"
  USE odd EXCLUSIVE
  ? y
CASE s == "refused_write"
  USE odd EXCLUSIVE
  TDRULE("REFUSE PUT")
  REPLACE id WITH 5
CASE s == "replace_at_eof"
  USE odd EXCLUSIVE
  GO BOTTOM
  SKIP
  REPLACE id WITH 5
CASE s == "datetime_field"
  USE odd EXCLUSIVE
  REPLACE t WITH DATETIME()
CASE s == "shared_without_lock"
  USE odd SHARED
  REPLACE id WITH 5
CASE s == "seek_without_order"
  USE keys EXCLUSIVE
  SEEK "bob"
CASE s == "seek_answer_seven"
  USE keys EXCLUSIVE
  SET INDEX TO name
  TDRULE("SEEK", 7)
  SEEK "bob"
CASE s == "order_number_refused"
  USE keys EXCLUSIVE
  SET INDEX TO name
  SET ORDER TO 5
CASE s == "order_failed_after_set_index"
  USE keys EXCLUSIVE
  TDRULE("FAIL SETORDER")
  SET INDEX TO name
CASE s == "index_refused"
  USE keys EXCLUSIVE
  TDRULE("FAIL OPENINDEX")
  SET INDEX TO name
CASE s == "field_description_refused"
  TDRULE("REFUSE FIELDINFO")
  USE keys EXCLUSIVE
CASE s == "name_not_an_identifier"
  c := "keys; drop table keys"
  USE (c) EXCLUSIVE
CASE s == "create_letter_refused"
  aNames := {"ID", "WHAT"}
  aTypes := {"N", "X"}
  aLens := {3, 3}
  aDecs := {0, 0}
  CREATE made FROM aNames, aTypes, aLens, aDecs
CASE s == "create_type_not_text"
  aNames := {"ID"}
  aTypes := {1}
  aLens := {3}
  aDecs := {0}
  CREATE made FROM aNames, aTypes, aLens, aDecs
CASE s == "index_on_refused"
  USE keys EXCLUSIVE
  TDRULE("REFUSE CREATEINDEX")
  INDEX ON name TO byname
CASE s == "order_failed_after_index_on"
  USE keys EXCLUSIVE
  TDRULE("FAIL SETORDER")
  INDEX ON name TO byname
CASE s == "create_from_unknown_letter"
  CREATE made FROM struct
CASE s == "create_refused"
  aNames := {"ID"}
  aTypes := {"N"}
  aLens := {3}
  aDecs := {0}
  TDRULE("FAIL CREATE")
  CREATE made FROM aNames, aTypes, aLens, aDecs
ENDCASE
? "not reached"
%>
