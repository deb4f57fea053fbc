Start
<%
? "one"
? undefinedvar
? "never"
%>
