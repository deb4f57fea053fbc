<%
cCr := CHR(13)
cLf := CHR(10)
cSoft := CHR(141)
* Empty texts have no lines.
? "empty", N(MLCOUNT("")), SHOW(MEMOLINE("")), N(MLPOS(""))
* Word wrap at the width, hard and soft line ends.
? "wrap", N(MLCOUNT("aaaa bbbb", 6)), SHOW(MEMOLINE("aaaa bbbb", 6, 2)), N(MLPOS("aaaa bbbb", 6, 2))
? "hard", SHOW(MEMOLINE("ab" + cCr + cLf + "cd", 10, 2)), N(MLCOUNT("ab" + cCr + cLf)), N(MLCOUNT("ab" + cCr + cLf + "cd"))
? "soft", N(MLCOUNT("one" + cSoft + cLf + "two")), SHOW(MEMOLINE("one" + cSoft + cLf + "two", 5, 2))
? "no wrap", SHOW(MEMOLINE("abcdefgh", 4, 2, 4, .F.)), SHOW(MEMOLINE("aaaa bbbb", 6, 2, 4, .F.))
? "fits", SHOW(MEMOLINE("Hello world", 20)), SHOW(MEMOLINE("ab cd", 5)), N(MLCOUNT("ab cd", 5))
? "dash", N(MLCOUNT("well-known fact", 8)), SHOW(MEMOLINE("well-known fact", 8)), SHOW(MEMOLINE("well-known fact", 8, 2))
? "blank at width", SHOW(MEMOLINE("abcdef ghi", 6, 2)), N(MLPOS("abcdef ghi", 6, 2))
? "end at width", N(MLCOUNT("abcd" + cCr + cLf + "ef", 4)), SHOW(MEMOLINE("abcd" + cCr + cLf + "ef", 4, 2))
? "end of text", N(MLCOUNT("ab" + CHR(26) + "cd")), N(MLPOS("ab" + CHR(26) + "cd", 79, 2))
* A TAB takes the tab size; a tab size not below the width is the width - 1.
? "tab", SHOW(MEMOLINE(CHR(9) + "abcdef", 8)), N(MLCOUNT(CHR(9) + "abcdef", 8)), N(MLPOS(CHR(9) + "abcdef", 8, 2))
? "tab size", SHOW(MEMOLINE(CHR(9) + "x", 4, 1, 9)), SHOW(MEMOLINE("a" + CHR(9) + "b", 6, 1, 2))
* Widths are one byte and at least 4; line 0 is line 1.
? "width", SHOW(MEMOLINE("abcdefgh", 2, 2)), N(LEN(MEMOLINE("x", 300))), SHOW(MEMOLINE("ab", 5, 0))
* Beyond the last line: a width of blanks, and the length + 1.
? "beyond", SHOW(MEMOLINE("ab", 6, 3)), N(MLPOS("ab", 6, 3)), N(MLPOS("ab" + cCr + cLf + "cd", 10, 9))
* A text that ends in a lone CR or 0x8D.
? "lone", N(MLCOUNT("ab" + cCr)), N(MLCOUNT("ab" + cSoft)), SHOW(MEMOLINE("ab" + cCr, 5)), N(MLPOS("ab" + cCr, 5, 2))
* Without the restart flag MLCOUNT gives the count of the last one with it.
n := MLCOUNT("one two three four", 5)
? "count kept", N(n), N(MLCOUNT("x", 10, 4, .T., .F.))
* Line ends converted.
? "memotran", SHOW(MEMOTRAN("a" + cCr + cLf + "b")), SHOW(MEMOTRAN("a" + cSoft + cLf + "b"))
? "memotran with", MEMOTRAN("a" + cCr + cLf + "b" + cSoft + cLf + "c", "|", "~"), MEMOTRAN("a" + cCr + cLf + "b", "", ""), MEMOTRAN("a" + cCr + "b") == "a" + cCr + "b"
? "hardcr", HARDCR("a" + cSoft + cLf + "b") == "a" + cCr + cLf + "b", HARDCR("x" + cLf) == "x" + cLf, HARDCR("x" + cSoft) == "x" + cSoft
* Whole files.
? "memowrit", MEMOWRIT("memo.txt", "abc"), MEMOWRIT("ends.txt", "x" + CHR(26)), MEMOWRIT("empty.txt", "")
? "memoread", SHOW(MEMOREAD("memo.txt")), SHOW(MEMOREAD("ends.txt")), SHOW(MEMOREAD("empty.txt")), SHOW(MEMOREAD("missing.txt"))

FUNCTION SHOW
PARAMETERS x
RETURN "[" + STRTRAN(x, " ", "_") + "]"

FUNCTION N
PARAMETERS x
RETURN LTRIM(STR(x, 20))
%>
