<p>Ação: página</p>
<%
word := "ção"
? word
?? HTML word
? "€ is missing"
%>
