<%
SET ALTERNATE TO empty.dbf
SET ALTERNATE TO
DIR ("../../www/*.zep") COLOR GR+/B
DIR
DIR *.none
? "after"
%>
