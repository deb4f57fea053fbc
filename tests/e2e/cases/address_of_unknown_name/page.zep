Before
<%
p := ADDRESS("nosuch")
%>
