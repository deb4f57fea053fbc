<%
? ISFUNC("xhello"), ISFUNC("xcount")
? LOADOEDLL("extension_probe") > 0
? ISFUNC("xhello"), ISFUNC("XCOUNT"), ISFUNC("xnosuch")
%>
