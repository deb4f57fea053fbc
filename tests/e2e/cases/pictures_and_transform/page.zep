<%
* Each line: the picture, then TRANSFORM's text in brackets.
SHOW(1234.5, "9,999.99")
SHOW(1234.5, "@E 9,999.99")
SHOW(12345, "999")
SHOW(-5, "@( 9999")
SHOW(-5, "@) 9999")
SHOW(-5, "@L 9999")
SHOW(5, "@L 9999")
SHOW(0, "@Z 999")
SHOW(0.001, "@Z 9.99")
SHOW(5, "$999")
SHOW(5, "*999")
SHOW(-5, "$999")
SHOW(5, "@B 9999")
SHOW(5, "@C 999")
SHOW(-5, "@C 999")
SHOW(-5, "@X 999")
SHOW(5, "@X 999")
SHOW(-1234.5, "@(B 99,999.99")
SHOW(-1234.5, "@)E 99,999.99")
SHOW(-5, "@)L 9999")
SHOW(1234.5, "@$ 9,999.99")
SHOW(-12, "@$( 9999")
SHOW(42, "@ZC 999")
SHOW(-7, "@XB 9999")
SHOW(0.5, "@L 9.99")
SHOW(VAL("1E999"), "9,999.99")
SET CURRENCY RIGHT
SHOW(1234.5, "@$ 9,999.99")
SET CURRENCY TO "R$"
SHOW(1234.5, "@$ 9,999.99")
SET CURRENCY LEFT
SHOW(1234.5, "@$ 9,999.99")
SET POINT TO ","
SET SEPARATOR TO "."
SHOW(1234.5, "9,999.99")
SHOW(1234.5, "@E 9,999.99")
SET POINT TO
SET SEPARATOR TO
SHOW(1234.5, "9,999.99")
? HTML "texts"
SHOW("abc", "@!")
SHOW("ABC", "@&")
SHOW("abcdef", "@R 99-99")
SHOW("abcdef", "99-99")
SHOW("ab", "@R 99-99")
SHOW("abcd", "!&X9")
SHOW("ab", "@S5")
SHOW("abcdef", "@S3")
SHOW("a b c ", "@T")
SHOW("ab    ", "@I")
SHOW("ab    ", "@J")
SHOW("  ab  ", "@J")
SHOW("abcdef", "@R! 99/99")
SHOW("abc", "")
? HTML "logicals"
SHOW(.T., "Y")
SHOW(.F., "Y")
SHOW(.T., "&")
SHOW(.F., "@&")
SHOW(.T., "")
SHOW(.F., "L")
? HTML "defaults"
? HTML "[" + TRANSFORM(5) + "]"
SET DECIMALS TO 3
? HTML "[" + TRANSFORM(5) + "]"
SET DECIMALS TO 2
SET PICTURE NUMERIC TO "@( 999.9"
? HTML "[" + TRANSFORM(-5) + "]"
? -5
? 12, "x"
SET PICTURE CHARACTER TO "@!"
? HTML "[" + TRANSFORM("abc") + "]"
? "def"
SET PICTURE LOGICAL TO "Y"
? HTML "[" + TRANSFORM(.T.) + "]"
? .F.
SET PICTURE NUMERIC TO
SET PICTURE CHARACTER TO
SET PICTURE LOGICAL TO
? HTML "[" + TRANSFORM(-5) + "][" + TRANSFORM("abc") + "][" + TRANSFORM(.T.) + "]"
? HTML "TRANSFORM and ? PICTURE"
xs := {-1234.5, "abcdef", .F., 5, 0, -5, "ab"}
ps := {"@(B 99,999.99", "@R! 99/99", "Y", "@L 9999", "@Z 999", "@)$ 999", "@S5"}
FOR i = 1 TO LEN(xs)
  ? xs[i] PICTURE ps[i] HTML
  ?? HTML "|" + TRANSFORM(xs[i], ps[i]) + "|"
NEXT

PROCEDURE SHOW
PARAMETERS x, p
? HTML p + " [" + TRANSFORM(x, p) + "]"
RETURN
%>
