<%
PROCEDURE USEREXIT
RETURN

* One line of the file the oracle reads.
PROCEDURE NOTE(h, text)
FWRITE(h, text + CHR(10))
RETURN

* The IDs from GO TOP on by SKIP n, and from GO BOTTOM back by SKIP -n.
PROCEDURE WALKS(h, title, n)
LOCAL ids
ids := ""
GO TOP
DO WHILE !EOF()
  ids := ids + LTRIM(STR(ID)) + ","
  SKIP n
ENDDO
NOTE(h, title + " forward " + LTRIM(STR(n)) + ":" + ids)
ids := ""
GO BOTTOM
DO WHILE !BOF()
  ids := ids + LTRIM(STR(ID)) + ","
  SKIP -n
ENDDO
NOTE(h, title + " backward " + LTRIM(STR(n)) + ":" + ids)
RETURN
%>
