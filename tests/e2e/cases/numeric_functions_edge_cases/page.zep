<%
* Numbers show with six decimals, texts in brackets.
? HTML "ROUND: " + V(ROUND(2.5, 0)) + V(ROUND(-1.5, 0)) + V(ROUND(0.125, 2)) + V(ROUND(1.115, 2)) + V(ROUND(1.005, 2)) + V(ROUND(0.004, 2)) + V(ROUND(1250, -2)) + V(ROUND(49, -2))
? HTML "MOD: " + V(MOD(-7, 3)) + V(MOD(7, -3)) + V(MOD(7, 0)) + V(MOD(-6, 3)) + V(MOD(6, -3)) + V(MOD(-7.5, 2)) + V(MOD(5.5, -2))
? HTML "MOD shown: " + STR(MOD(-6, 3), 4) + "|" + STR(MOD(6, -3), 4, 1) + "|" + TRANSFORM(MOD(-6, 3), "99.9")
? HTML "ABS, INT, SIGN: " + V(ABS(-2.5)) + V(INT(-2.7)) + V(INT(2.7)) + V(SIGN(-3)) + V(SIGN(0)) + V(SIGN(0.001))
? HTML "SQRT, EXP, LOG: " + V(SQRT(16)) + V(SQRT(-4)) + V(EXP(0)) + V(LOG(1)) + V(LOG(0)) + V(LOG10(1000)) + V(LOG10(-5))
? HTML "MAX, MIN: " + V(MAX(3, 5)) + V(MAX(-1, -2)) + V(MIN(3, 5)) + V(MIN(2, 2))
? HTML "STR: " + V(STR(3.14159, 6, 2)) + V(STR(-5, 4)) + V(STRZERO(-5, 4)) + V(STR(123456, 4)) + V(STR(12345678901)) + V(STR(5))
? HTML "STR fill: " + V(STR(5, 5, 0, "")) + V(STR(-5, 4, 0, "*")) + V(STR(0.0000000001, 10, 2)) + V(STR(0.05, 6, 2)) + V(STR(-0.001, 6, 2)) + V(STRZERO(12.5, 7, 2))
? HTML "STR wide: " + V(LEN(STR(1E300))) + V(LEFT(STR(1E300), 3)) + V(STR(VAL("1E999"))) + V(STR(-VAL("1E999"), 4)) + V(STR(VAL("1E999") - VAL("1E999"), 6, 2))
? HTML "LENNUM: " + V(LENNUM(12.5)) + V(LENNUM(12)) + V(LENNUM(12.3)) + V(LENNUM(1/3)) + V(LENNUM(0)) + V(LENNUM(-100))
? HTML "MOD10, MOD11: " + V(MOD10("7992739871")) + V(MOD11("123")) + V(MOD10("abc")) + V(MOD11("0")) + V(MOD10(REPLICATE("1234567890", 30)))
? HTML "RAND: " + V(RAND()) + V(RAND()) + V(RAND(7)) + V(RAND(7)) + V(RAND(0))
? HTML "BIN: " + V(BIN2L(L2BIN(123456789))) + V(BIN2W(I2BIN(-1))) + V(BIN2I(I2BIN(-2))) + V(BIN2I("")) + V(BIN2L("A")) + V(BIN2F(F2BIN(-1.5))) + V(LEN(F2BIN(1)))
? HTML "VAL: " + V(VAL("12.5")) + V(VAL("0x1A")) + V(VAL("inf")) + V(VAL("nan")) + V(VAL(" -1.5e3x")) + V(VAL("abc")) + V(VAL(""))
SET POINT TO ","
? HTML "VAL under SET POINT ,: " + V(VAL("12,5")) + V(VAL("12.5")) + "; STR: " + STR(3.25, 6, 2)
SET POINT TO
? HTML "VAL after: " + V(VAL("12,5")) + V(VAL("12.5"))

FUNCTION V
PARAMETERS x
DO CASE
CASE TYPE("x") = "C"
  RETURN "[" + x + "]"
CASE TYPE("x") = "N"
  RETURN "[" + LTRIM(STR(x, 40, 6)) + "]"
ENDCASE
RETURN "[?]"
%>
