<%
x := undefinedvar
? "never"
%>
