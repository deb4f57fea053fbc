<%
* Each request meets one error of INDEX ON; none leaves a file behind.
t := ZEPFIELDVALUE("t")
IF t == "tag_beside_the_table"
  USE sub/tagged EXCLUSIVE INDEX byid
  INDEX ON NAME TAG bytag
  ? INDEXORD(), INDEXALIAS(1), INDEXALIAS(2), INDEXALIAS(2, 0, .T.)
  SET ORDER TO 1
  ? RECNO()
  RETURN
ENDIF
USE (t) EXCLUSIVE
IF t == "unique_over_equal_keys"
  INDEX ON NAME TO dupes UNIQUE
ELSEIF t == "neither_to_nor_tag"
  INDEX ON NAME
ELSEIF t == "key_of_one_byte"
  INDEX ON LEFT(NAME, 1) TO onebyte
ELSEIF t == "key_of_201_bytes"
  INDEX ON NAME + SPACE(193) TO longkey
ELSEIF t == "logical_key"
  INDEX ON ID > 1 TO logical
ELSEIF t == "held_open_by_another_process"
  INDEX ON NAME TO held
ENDIF
? "not reached"
%>
