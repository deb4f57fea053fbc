Before
<%
c := "KXEXEPSD(1)"
? &c
? "not reached"
%>
