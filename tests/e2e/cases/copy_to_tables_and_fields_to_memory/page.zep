<%
SET DECIMALS TO 1
t := ZEPFIELDVALUE("t")
IF t == "copies"
  USE source EXCLUSIVE
  COPY TO picked FIELDS NAME, NOTES
  COPY TO some FOR ID > 2
  GO 2
  COPY FIELDS TO MEMORY ALIAS m_
  ? "[" + m_NAME + "]", m_QTY, DTOS(m_BORN), m_OK, LEN(m_NOTES)
  COPY FIELDS TO MEMORY ALIAS b_ BLANK
  ? "[" + b_NAME + "]", b_QTY, "[" + DTOS(b_BORN) + "]", b_OK, TYPE("b_BORN")
  GO 3
  COPY FIELDS TO MEMORY ALIAS e_
  ? "[" + DTOS(e_BORN) + "]", TYPE("e_BORN")
  AS_LOCALS()
  ? TYPE("l_NAME"), TYPE("l_BORN")
  AS_PRIVATES()
  ? TYPE("p_NAME")
ELSEIF t == "onto_the_source"
  USE other EXCLUSIVE
  COPY TO OTHER.DBF
ENDIF
? "end"
%>
