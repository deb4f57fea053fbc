<%
t := ZEPFIELDVALUE("t")
IF t == "copies"
  USE whole EXCLUSIVE
  APPEND FROM source
  USE listed EXCLUSIVE
  APPEND FROM source FIELDS ID, NOTES FOR ID > 3
  USE next3 EXCLUSIVE
  APPEND FROM source NEXT 3
  USE while EXCLUSIVE
  APPEND FROM source WHILE ID < 4
  ? "done"
ELSEIF t == "shared_target"
  USE common SHARED
  APPEND FROM source
ELSEIF t == "source_open"
  USE source SHARED NEW
  USE open EXCLUSIVE NEW
  APPEND FROM source
ELSEIF t == "source_open_in_another_case"
  USE source SHARED NEW
  USE case EXCLUSIVE NEW
  APPEND FROM SOURCE.DBF
ELSEIF t == "source_open_by_another_path"
  USE source SHARED NEW
  USE path EXCLUSIVE NEW
  APPEND FROM ("./source")
ELSEIF t == "source_open_through_a_link"
  USE source SHARED NEW
  USE link EXCLUSIVE NEW
  APPEND FROM linked
ELSEIF t == "text_file_missing"
  USE missing EXCLUSIVE
  APPEND FROM nowhere SDF
ELSEIF t == "name_past_67_characters"
  USE longname EXCLUSIVE
  * Cut to 67 characters, the name would be the table beside it.
  APPEND FROM (REPLICATE("a", 63) + ".dbfx")
ELSEIF t == "field_the_target_lacks"
  USE nosuch EXCLUSIVE
  APPEND FROM source FIELDS ID, EXTRA
ELSEIF t == "unique_order_refuses"
  * Every NAME of the source cut to 8 characters is the same key.
  USE single EXCLUSIVE INDEX byname
  APPEND FROM source
ENDIF
? "end"
%>
