<%
? "before"
? SQLCONNECT(ZEPCONFIGVAR("ODBCDSN"))
? "never"
%>
