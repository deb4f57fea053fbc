Before
<%
TYPE notes.txt
? "not reached"
%>
