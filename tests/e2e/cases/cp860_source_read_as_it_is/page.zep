<p>A‡„o: p gina</p>
<%
word := "‡„o"
? word
?? HTML word
? "E is missing"
%>
