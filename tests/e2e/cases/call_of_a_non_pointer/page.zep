Before
<%
? CALL("twice", 4)
%>
