<%
$WARNING 1
? "before"
SCROLL(0, 0, 30, 100, 1)
x := TONE(440, 2)
? "after", x, SCROLL(1, 1, 2, 2, 0, "W/B")
%>
