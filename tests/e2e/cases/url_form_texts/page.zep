<%
? ZEPENCODE("a b.c/d")
? ZEPDECODE(ZEPENCODE("a b.c/d"))
? ZEPDECODE("100%25+sure")
? ZEPENCODE("Az09 _-~%+")
? "[" + ZEPENCODE("") + "][" + ZEPDECODE("") + "]"
? "[" + ZEPDECODE("50%") + "][" + ZEPDECODE("5%4") + "][" + ZEPDECODE("%") + "]"
? "[" + ZEPDECODE("a%00b") + "][" + ZEPDECODE("%41%2B+%2b%4a%4A") + "]"
? ZEPENCODE(ZEPFIELDVALUE("high"))
? ZEPDECODE("%e7%C7") == ZEPFIELDVALUE("high")
%>
