<%
names := {"copy01", "copy02", "copy03", "copy04", "copy05", "copy06", "copy07", "copy08", "copy09", "copy10", "copy11", "copy12", "copy13", "copy14", "copy15", "copy16", "copy17", "copy18", "copy19", "copy20", "copy21", "copy22", "copy23", "copy24", "copy25", "copy26", "copy27", "copy28", "copy29", "copy30", "copy31", "copy32", "copy33", "copy34", "copy35", "copy36", "copy37", "copy38", "copy39", "copy40", "copy41", "copy42", "copy43", "copy44", "copy45", "copy46", "copy47", "copy48", "copy49", "copy50"}
loaded := 0
FOR i := 1 TO 50
  IF LOADOEDLL(names[i]) > 0
    loaded := loaded + 1
  ENDIF
  IF i > 48
    ? loaded
  ENDIF
NEXT
? "never"
%>
