<%
SET DBTYPE TO
? DBTYPE()
SET DBTYPE TO nosuch
? "not reached"
%>
