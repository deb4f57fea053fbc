Before
<%
DIR *.none
? "nothing matched"
DIR ("../../www/*.zep")
? "not reached"
%>
