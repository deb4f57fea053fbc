<%
* One of eight writers: 150 records appended with keys spread among the
* others', and every fifth one's key changed again, once the seekers are
* under way.
SET DECIMALS TO 0
k := VAL(ZEPFIELDVALUE("copy"))
USE entries SHARED INDEX bycode
DO WHILE !(FILE("seeker1.going") .AND. FILE("seeker2.going") .AND. FILE("seeker3.going") .AND. FILE("seeker4.going"))
ENDDO
FOR i := 1 TO 150
  APPEND BLANK
  REPLACE code WITH "K" + STRZERO(MOD(i * 7919 + k * 131, 3000), 5) + "w" + LTRIM(STR(k)), writer WITH k
  IF MOD(i, 5) == 0
    REPLACE code WITH "K" + STRZERO(MOD(i * 104729 + k, 3000), 5) + "v" + LTRIM(STR(k))
  ENDIF
NEXT
MEMOWRIT("writer" + LTRIM(STR(k)) + ".done", "x")
? "written"
%>
