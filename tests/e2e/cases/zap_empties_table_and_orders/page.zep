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
ELSEIF t == "shared_under_flock"
  USE locked SHARED INDEX lockedx
  ? FLOCK()
  ZAP
  ? RECCOUNT(), EOF(), BOF()
  * The file lock and the share stay: another process is refused the table.
  FCLOSE(FCREATE("locked.flag"))
  t0 := SECONDS()
  DO WHILE !FILE("probe2.txt") .AND. SECONDS() - t0 < 30
  ENDDO
ENDIF
? "end"
%>
