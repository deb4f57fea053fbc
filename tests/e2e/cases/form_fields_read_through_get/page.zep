<%
? ZEPFIELDCOUNT()
? "[" + ZEPFIELDNAME(1) + "][" + ZEPFIELDNAME(2) + "][" + ZEPFIELDNAME(0) + "][" + ZEPFIELDNAME(-1) + "][" + ZEPFIELDNAME(99) + "]"
? "[" + ZEPFIELDVALUE("city") + "][" + ZEPFIELDVALUE(2) + "][" + ZEPFIELDVALUE(1) + "][" + ZEPFIELDVALUE(0) + "][" + ZEPFIELDVALUE("nothing") + "]"
? "[" + ZEPFIELDVALUE("Dup") + "][" + ZEPFIELDVALUE(4) + "][" + ZEPFIELDNAME(4) + "]"
? "[" + ZEPFIELDVALUE("fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff") + "][" + ZEPFIELDVALUE("gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg") + "]"
? "[" + ZEPFIELDVALUE("empty") + "][" + ZEPFIELDNAME(8) + "][" + ZEPFIELDVALUE("a+b") + "][" + ZEPFIELDVALUE("x") + "]"
%>