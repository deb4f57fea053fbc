<%
s := ZEPFIELDVALUE("case")
? "case", s
SET DBTYPE TO ODBC
IF s != "use_without_connection"
  SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
ENDIF
IF RIGHT(s, 7) == "_shared"
  USE r QUERY "select 1 as id" SHARED
ELSE
  USE r QUERY "select 1 as id" EXCLUSIVE
ENDIF
? "opened:", USED()
DO CASE
CASE s == "replace_exclusive" .OR. s == "replace_shared"
  REPLACE id WITH id
CASE s == "append_blank"
  APPEND BLANK
CASE s == "delete" .OR. s == "delete_shared"
  DELETE
CASE s == "recall"
  RECALL
CASE s == "set_order"
  SET ORDER TO 1
CASE s == "set_index"
  SET INDEX TO id
CASE s == "seek"
  SEEK 1
CASE s == "zap" .OR. s == "zap_shared"
  ZAP
CASE s == "pack" .OR. s == "pack_shared"
  PACK
CASE s == "index_on"
  INDEX ON id TO byid
CASE s == "reindex" .OR. s == "reindex_shared"
  REINDEX
CASE s == "rlock_shared"
  * A result is never locked: RLOCK(1) tries for its second, then gives up
  * (measured on a clock of whole milliseconds, so a little under 1 may show).
  t := SECONDS()
  l := RLOCK(1)
  t := SECONDS() - t
  ? "RLOCK(1):", l, NETERR(), t > 0.9, t < 5
  RETURN
ENDCASE
? "not reached"
%>
