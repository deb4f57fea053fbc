<%
* Appends records whose keys split the order's pages, in bursts; the
* writer to be killed keeps a file named after it open, so the process
* beside the requests can find it, and never ends by itself.
w := ZEPFIELDVALUE("writer")
killed := LEFT(w, 1) == "k"
IF !killed
  ? "started"
ENDIF
USE entries SHARED INDEX bycode
IF killed
  h := FCREATE(w + ".writer")
ENDIF
i := 0
DO WHILE killed .OR. i < 400
  i := i + 1
  APPEND BLANK
  REPLACE code WITH "K" + STRZERO(MOD(i * 7919, 3000), 5) + w, writer WITH w
  IF i == 100
    MEMOWRIT(w + ".going", "x")
  ENDIF
ENDDO
MEMOWRIT(w + ".result", "done")
%>