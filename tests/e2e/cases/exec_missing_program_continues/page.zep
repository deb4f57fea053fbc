Before
<%
EXECUTE "/no/such/program with words"
EXECUTE ""
? "still here"
%>
