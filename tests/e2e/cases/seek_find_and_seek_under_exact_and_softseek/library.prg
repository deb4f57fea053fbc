<%
PROCEDURE USEREXIT
RETURN

* FOUND(), RECNO() and EOF() after a seek.
PROCEDURE SHOW(what)
? what + ":", FOUND(), LTRIM(STR(RECNO())), EOF()
RETURN

* SEEK and SEEK() of every key: equal, padded, partial, longer than the
* key, absent (before, between and after the keys), empty.
PROCEDURE SEEKS(title)
LOCAL keys, i, found
keys := {"AB", "AB  ", "ABC", "ABCD", "A", "ABCDE", "ABD", "AA", "Z", "", "DEL"}
FOR i := 1 TO LEN(keys)
  SEEK keys[i]
  SHOW(title + " SEEK [" + keys[i] + "]")
  GO TOP
  found := SEEK(keys[i])
  ? title + " SEEK([" + keys[i] + "]):", found, LTRIM(STR(RECNO())), EOF()
NEXT
RETURN
%>
