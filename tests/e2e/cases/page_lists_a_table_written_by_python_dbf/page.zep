<%
USE books EXCLUSIVE NOUPDATE
? "records:", LTRIM(STR(RECCOUNT())), "fields:", LTRIM(STR(FCOUNT()))
DO WHILE !EOF()
  ? LTRIM(STR(RECNO())), DELETED(), TRIM(title), STR(price, 7, 2), DTOS(issued), stocked, "[" + about + "]"
  SKIP
ENDDO
SET DELETED ON
GO TOP
? "under SET DELETED ON:"
DO WHILE !EOF()
  ?? "", LTRIM(STR(RECNO()))
  SKIP
ENDDO
?
%>
