<%
* One request appends under the file lock, taken and let go each round;
* the other appends at the same time: the index-consistency lock before
* the update lock on every path, so neither waits on the other for ever.
SET DECIMALS TO 0
flock := ZEPFIELDVALUE("way") == "flock"
USE entries SHARED INDEX byname
waits := 0
FOR r := 1 TO 100
  IF flock
    DO WHILE !FLOCK(10)
      waits := waits + 1
    ENDDO
  ENDIF
  APPEND BLANK
  IF NETERR()
    waits := waits + 1
    r := r - 1
  ELSE
    REPLACE name WITH IIF(flock, "F", "A") + LTRIM(STR(r))
  ENDIF
  UNLOCK
NEXT
? "appended:", RECCOUNT() >= 100
%>
