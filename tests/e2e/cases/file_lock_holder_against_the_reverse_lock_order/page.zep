<%
USE entries SHARED INDEX byname
? "FLOCK():", FLOCK()
MEMOWRIT("flocked", "x")
DO WHILE !FILE("waiting")
ENDDO
APPEND BLANK
? "not reached"
%>
