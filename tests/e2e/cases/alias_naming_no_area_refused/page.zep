<%
? "area", A->(1)
? "alias", Q->(2)
%>
