<%
SET DBTYPE TO ODBC
? SQLSTRINGCONNECT(ZEPCONFIGVAR("ODBCCONNECTBASE") + "Password=Sentinel-4711-wrong")
m := SQLERRORMESSAGE()
? "password authentication failed" $ m
? "Sentinel" $ m
? SQLERROR()
%>
