<%
? "<b>"
? HTML "<b>"
?? "a > b"
?? HTML "<i>"
? "a", 1
? ""
? "x  y"
? 12.5
? HTML 12.5, "  a"
? .T.
? "x" HEADING 2 BOLD
? "x" NOLINEFEED
%>End }} of page }}
