<%
* Each request raises one error of opening or using an order; none is
* reached past it.
t := ZEPFIELDVALUE("t")
USE people
IF t == "too_many"
  SET INDEX TO o1, o2, o3, o4, o5, o6, o7, o8, o9, o10, o11, o12, o13, o14, o15
  SET INDEX TO ADDITIVE o16
  GO BOTTOM
ELSEIF t == "in_another_area"
  SET INDEX TO byname
  USE visits NEW
  SET INDEX TO byname
  GO BOTTOM
ELSEIF t == "in_use_by_another_case"
  SET INDEX TO byname, BYNAME
  GO BOTTOM
ELSEIF t == "in_use_by_another_path"
  SET INDEX TO byname, ("./byname")
  GO BOTTOM
ELSEIF t == "in_use_through_a_link"
  SET INDEX TO byname, linked
  GO BOTTOM
ELSEIF t == "key_of_a_logical"
  SET INDEX TO logical
  GO BOTTOM
ELSEIF t == "not_made_unique"
  SET INDEX TO byname KEY NAME UNIQUE
  GO BOTTOM
ELSEIF t == "file_missing"
  SET INDEX TO missing
  GO BOTTOM
ELSEIF t == "file_missing_with_a_logical_key"
  SET INDEX TO missing KEY .T.
  GO BOTTOM
ELSEIF t == "seek_without_an_order"
  SEEK "ADAMS"
  GO BOTTOM
ELSEIF t == "order_16"
  SET INDEX TO byname
  SET ORDER TO 16
  GO BOTTOM
ELSEIF t == "order_x"
  SET INDEX TO byname
  SET ORDER TO X
  GO BOTTOM
ELSEIF t == "numbers_under_the_text_signature"
  SET INDEX TO rawage
  GO BOTTOM
ELSEIF t == "old_signature"
  SET INDEX TO oldformat
  GO BOTTOM
ELSEIF t == "unknown_signature"
  SET INDEX TO unknownformat
  GO BOTTOM
ELSEIF t == "truncated_header"
  SET INDEX TO truncated
  GO BOTTOM
ELSEIF t == "truncated_page"
  SET INDEX TO halfpage
  GO BOTTOM
ELSEIF t == "count_above_the_page"
  SET INDEX TO overfull
  GO BOTTOM
ELSEIF t == "child_outside_the_file"
  SET INDEX TO outside
  GO BOTTOM
ELSEIF t == "child_loop"
  SET INDEX TO loop
  GO BOTTOM
ELSEIF t == "texts_without_their_end"
  SET INDEX TO unended
  GO BOTTOM
ENDIF
? "not reached"
* The request that builds an order runs alone, after the others: on a
* shared table the build takes the file lock in one try, and while another
* request reads the table it gets NETERR in place of its error.
%>
