<%
t := ZEPFIELDVALUE("t")
IF t == "held"
  * The build needs the file lock another process holds: no order, NETERR.
  USE held SHARED
  INDEX ON NAME TO heldx
  ? NETERR(), INDEXORD(), FILE("heldx.otx")
ELSEIF t == "held_missing"
  USE held_missing SHARED
  SET INDEX TO missingx KEY NAME
  ? NETERR(), INDEXORD(), FILE("missingx.otx")
ELSEIF t == "free"
  * The build takes the file lock and lets it go again; the record lock
  * the page held before stays held.
  USE free SHARED
  GO 2
  ? RLOCK()
  INDEX ON NAME TO freex
  ? NETERR(), INDEXORD(), RECNO()
  USE free SHARED ALIAS other NEW
  GO 3
  ? RLOCK()
  GO 2
  ? RLOCK()
ENDIF
? "end"
%>
