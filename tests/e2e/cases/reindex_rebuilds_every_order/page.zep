<%
t := ZEPFIELDVALUE("t")
IF t == "exclusive"
  USE people EXCLUSIVE INDEX byname, byid, byeven
  SET ORDER TO 2
  REINDEX
  ? INDEXORD(), RECNO()
  * A fresh order of the same key makes the same file.
  INDEX ON NAME TO fresh
  ? INDEXORD(), RECNO()
ELSEIF t == "shared"
  USE common SHARED INDEX shname, shid, sheven
  REINDEX
ELSEIF t == "duplicates"
  USE dupes EXCLUSIVE INDEX dupes
  REINDEX
ENDIF
? "end"
%>
