<%
USE people SHARED INDEX byname
? "opened:", LTRIM(STR(RECNO()))
FCLOSE(FCREATE("opened.flag"))
DO WHILE !FILE("locked.flag")
ENDDO
SEEK "BAKER"
? "SEEK once the lock was let go:", FOUND(), LTRIM(STR(RECNO()))
%>
