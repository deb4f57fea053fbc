<%
* One of eight appenders: 1000 records, each with its id and a memo that
* says which id it belongs to, of 1 to 70 blocks' worth of words.
SET DECIMALS TO 0
k := VAL(ZEPFIELDVALUE("copy"))
USE entries SHARED
refused := 0
FOR i := 1 TO 1000
  APPEND BLANK
  IF NETERR()
    refused := refused + 1
  ENDIF
  nId := (k - 1) * 1000 + i
  REPLACE id WITH nId, note WITH REPLICATE("memo " + LTRIM(STR(nId)) + " ", 1 + i % 70)
NEXT
? "refused:", refused
%>
