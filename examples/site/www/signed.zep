<%
PAGETOP("Thank you")
%>
<p>The form sent <%= ZEPFIELDCOUNT() %> fields:</p>
<table>
<%
FOR i := 1 TO ZEPFIELDCOUNT()
  ?? HTML "<tr><th>"
  ?? ZEPFIELDNAME(i)
  ?? HTML "</th><td>"
  ?? ZEPFIELDVALUE(i)
  ?? HTML "</td></tr>"
NEXT
%>
</table>
<p><a href="guestbook.zep">Back to the guest book</a></p>
