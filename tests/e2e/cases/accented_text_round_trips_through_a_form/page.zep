<%
* Browsers send UTF-8: the field holds the text in code page 860, a
* character that cp860 lacks as the reference the browser would send.
city := ZEPFIELDVALUE("city")
? city
?? HTML city
?
? UPPER(city)
?? HTML UPPER(LEFT(city, 9))
?
? ZEPFIELDVALUE("who")
? ZEPFIELDNAME(3), ZEPFIELDVALUE(3)
%>
<p>São Paulo</p>
