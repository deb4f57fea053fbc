<%
? "first line"
? "second line", ISFUNC("kvn_kdebug")
%>
