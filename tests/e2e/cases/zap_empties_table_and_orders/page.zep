<%
t := ZEPFIELDVALUE("t")
IF t == "exclusive"
  USE people EXCLUSIVE INDEX byname
  ZAP
  ? RECCOUNT(), EOF(), BOF()
  * The table stays this page's own: another process is refused it.
  FCLOSE(FCREATE("zapped.flag"))
  t0 := SECONDS()
  DO WHILE !FILE("probe.txt") .AND. SECONDS() - t0 < 30
  ENDDO
ELSEIF t == "shared_without_flock"
  USE common SHARED
  ZAP
ELSEIF t == "noupdate"
  USE readonly EXCLUSIVE NOUPDATE
  ZAP
ELSEIF t == "empty"
  USE empty EXCLUSIVE
  ZAP
ENDIF
? "end"
%>
