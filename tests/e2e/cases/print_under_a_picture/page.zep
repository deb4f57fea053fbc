<%
? 1234.5 PICTURE "9,999.99"
?? "abc" PICTURE "@!"
? ""
? -5 PICTURE "@( 9999"
? "ab" PICTURE "@S5" HTML
? .T. PICTURE "Y"
? 12345 PICTURE "999"
? 7
%>
