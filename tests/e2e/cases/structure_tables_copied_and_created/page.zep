<%
SET DECIMALS TO 0
t := ZEPFIELDVALUE("t")
IF t == "copies_and_creates"
  USE people EXCLUSIVE
  COPY STRUCTURE TO picked FIELDS NAME, NOTES
  USE goods EXCLUSIVE
  COPY STRUCTURE EXTENDED TO described
  USE described
  DO WHILE !EOF()
    ? FIELD_NAME, FIELD_TYPE, FIELD_LEN, FIELD_DEC
    SKIP
  ENDDO
  * CREATE leaves an empty structure table open; CREATE FROM reads the
  * fields, whatever memory variable has a field's name.
  CREATE blank
  ? ALIAS(), FCOUNT(), RECCOUNT(), FIELD(1), FIELD(4)
  APPEND BLANK
  REPLACE FIELD_NAME WITH "CODE", FIELD_TYPE WITH "C", FIELD_LEN WITH 6
  PRIVATE FIELD_NAME, FIELD_TYPE
  FIELD_NAME := "WRONG"
  FIELD_TYPE := "X"
  CREATE fromblank FROM blank
  ? ALIAS(), FCOUNT(), FIELD(1)
  CREATE frompython FROM layout
  ? ALIAS(), FCOUNT(), FIELD(2)
ELSEIF t == "type_x"
  CREATE neverx FROM badtype
ELSEIF t == "name_twice"
  CREATE nevertwice FROM twice
ENDIF
? "end"
%>
