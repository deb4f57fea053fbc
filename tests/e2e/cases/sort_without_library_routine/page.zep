Before
<%
SORT ON name TO sorted
? "not reached"
%>
