<%
* Texts show in brackets, numbers with four decimals.
? HTML "AT b abcb 3: " + V(AT("b", "abcb", 3)) + "; AT empty: " + V(AT("", "abc")) + "; AT past the end: " + V(AT("c", "abc", 4))
? HTML "RAT b abcb: " + V(RAT("b", "abcb")) + "; RAT b abcb 3: " + V(RAT("b", "abcb", 3)) + "; RAT too long: " + V(RAT("abcd", "abc"))
? HTML "LEFT: " + V(LEFT("abc", 2)) + V(LEFT("abc", 9)) + V(LEFT("abc", -1)) + "; RIGHT: " + V(RIGHT("abc", 2)) + V(RIGHT("abc", 3)) + V(RIGHT("abc", 0))
? HTML "SUBSTR: " + V(SUBSTR("hello", -3, 2)) + V(SUBSTR("hello", 0, 2)) + V(SUBSTR("hello", 9)) + V(SUBSTR("hello", -9, 2)) + V(SUBSTR("hello", 2, -1)) + V(MID("hello", 2, 3))
? HTML "STUFF: " + V(STUFF("abcdef", 2, 3, "XY")) + V(STUFF("abc", 4, 0, "Z")) + V(STUFF("abc", 0, 1, "Z"))
? HTML "STRTRAN: " + V(STRTRAN("a.b.c", ".", "-")) + V(STRTRAN("a.b.c", ".", "-", 2)) + V(STRTRAN("a.b.c", ".", "-", 1, 1)) + V(STRTRAN("abc", "b", "x", 0)) + V(STRTRAN("aaaa", "aa", "b"))
? HTML "STREXPAND: " + V(STREXPAND("{$} and {$}", "x")) + V(STREXPAND("({$})", "a", "b"))
? HTML "PAD: " + V(PAD("ab", 4, "*")) + V(PAD("abcdef", 3)) + V(PAD("ab", 4)) + V(PAD("ab", 4, ""))
? HTML "trims: " + V(ALLTRIM("  a b  ")) + V(LTRIM("  a ")) + V(RTRIM(" a  ")) + V(TRIM(" a" + CHR(0))) + V(LEN(ALLTRIM(CHR(0) + " x" + CHR(0))))
? HTML "REPLICATE: " + V(LEN(REPLICATE("ab", 40000))) + V(LEN(REPLICATE("ab", 32500))) + V(REPLICATE("ab", 3)) + V(REPLICATE("ab", -2))
? HTML "SPACE: " + V(LEN(SPACE(65000))) + V(LEN(SPACE(65001))) + V(LEN(SPACE(-1))) + "; PAD: " + V(LEN(PAD("a", 65000))) + V(LEN(PAD("a", 65001)))
? HTML "STUFF at 65000: " + V(LEN(STUFF(SPACE(64999), 1, 0, "xyz"))) + V(LEFT(STUFF(SPACE(64999), 1, 0, "xyz"), 2))
? HTML "INITCAP: " + V(INITCAP("joao da silva e souza")) + V(INITCAP("maria d'avila")) + V(INITCAP("JOSE DOS SANTOS DE ANDRADE")) + V(INITCAP("de, da e do")) + V(INITCAP("ana d'e maria"))
? HTML "SOUNDEX: " + V(SOUNDEX("Robert")) + V(SOUNDEX("   ")) + V(SOUNDEX("Rupert")) + V(SOUNDEX("Rubin")) + V(SOUNDEX("Lloyd")) + V(SOUNDEX("  tymczak"))
? HTML "DIFFERENCE: " + V(DIFFERENCE("Robert", "Rupert")) + V(DIFFERENCE("Robert", "Rubin")) + V(DIFFERENCE("", "")) + V(DIFFERENCE("Ann", "Bob"))
? HTML "LIKE: " + V(LIKE("a*c", "abbc")) + V(LIKE("a?c", "abc")) + V(LIKE("a*", "")) + V(LIKE("*a", "aba")) + V(LIKE("a*b?", "ab")) + V(LIKE("*?", "")) + V(LIKE("A*", "abc"))
? HTML "ASC, CHR: " + V(ASC("A")) + V(ASC("")) + V(ASC(CHR(200))) + V(ASC(CHR(256 + 65))) + V(ASC(CHR(-1))) + V(ASC(CHR(65.9)))
? HTML "DESCEND: " + V(DESCEND(5)) + V(DESCEND(.F.)) + V(ASC(DESCEND("a"))) + V(ASC(DESCEND(CHR(0)))) + V(DESCEND("b") < DESCEND("a"))
DECLARE a[3, 4]
b := {1, {2, 3, 4}}
n := .NULL.
? HTML "LEN: " + V(LEN("abc")) + V(LEN("")) + V(LEN(a)) + V(LEN(a[2])) + V(LEN(b)) + V(LEN(b[2])) + V(LEN(n)) + V(LEN(.NULL.))
? HTML "case: " + V(UPPER("aBc1")) + V(LOWER("AbC1")) + V(ISUPPER("Ab")) + V(ISLOWER("aB")) + V(ISALPHA("1a")) + V(ISALPHA("")) + V(ISUPPER(CHR(128))) + V(ISLOWER(CHR(135)))
? HTML "RAW: " + V(RAW("Sao Joao")) + V(ASC(RAW(CHR(135)))) + V(ASC(RAW(CHR(164)))) + V(ASC(RAW(CHR(155))))

FUNCTION V
PARAMETERS x
DO CASE
CASE TYPE("x") = "C"
  RETURN "[" + x + "]"
CASE TYPE("x") = "N"
  RETURN "[" + LTRIM(STR(x, 30, 4)) + "]"
CASE TYPE("x") = "L"
  RETURN IIF(x, "[.T.]", "[.F.]")
ENDCASE
RETURN "[?]"
%>
