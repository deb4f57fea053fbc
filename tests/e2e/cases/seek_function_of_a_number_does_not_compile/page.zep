<%
* SEEK() takes a text: a number or a date is refused when the page is compiled.
? SEEK("Ann")
? SEEK(5)
? SEEK(DATE())
%>
