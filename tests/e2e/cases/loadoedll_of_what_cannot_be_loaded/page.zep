<%
? LOADOEDLL("nosuch"), LOADOEDLL("driver_probe"), LOADOEDLL("")
%>
