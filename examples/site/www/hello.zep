<%
PAGETOP("Hello")
name := ZEPFIELDVALUE("name")
IF name == ""
  name := "stranger"
ENDIF
t := ZEPFIELDVALUE("times")
DO CASE
CASE t == "2"
  times := 2
CASE t == "3"
  times := 3
OTHERWISE
  times := 1
ENDCASE
FOR i := 1 TO times
  %><p>Hello, <% ?? name %>!</p>
<%
NEXT
%>
<p><a href="greet.zep">Once more</a></p>
