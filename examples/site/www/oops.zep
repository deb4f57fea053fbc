<%
PAGETOP("An error")
%>
<p>This page adds a number to a text. The runtime offers the error to the
library's USERERROR, which shows a short message and ends the page; the
library's USEREXIT still closes it.</p>
<%
word := "one"
total := 1 + word
? "This line is never reached."
%>
