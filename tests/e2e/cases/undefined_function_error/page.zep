Before
<%
? NOSUCHFUNC(1)
%>
After
