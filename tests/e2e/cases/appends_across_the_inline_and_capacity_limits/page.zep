<%
LOCAL s, i, t, lens, u
s := ""
lens := ""
FOR i := 1 TO 60
  s := s + "ab"
  IF i = 4 .OR. i = 5 .OR. i = 40 .OR. i = 41 .OR. i = 47 .OR. i = 48 .OR. i = 49 .OR. i = 60
    lens := lens + STR(LEN(s), 4)
  ENDIF
NEXT
? lens
? RIGHT(s, 6), SUBSTR(s, 79, 4)
t := REPLICATE("x", 80)
s := s + t
? LEN(s)
t := t + "y"
s := s + t
? LEN(s), RIGHT(s, 3)
s := s + ""
? LEN(s)
FOR i := 1 TO 300
  s := s + "0123456789"
NEXT
? LEN(s), RIGHT(s, 12)
s = s + "!"
? LEN(s), RIGHT(s, 2)
s := s + "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
? LEN(s), RIGHT(s, 3)
s := s + "123456789012345678901234567890123456789012345678901234567890123456789012345678901"
? LEN(s), RIGHT(s, 3)
u := "abc"
u := u + "de" + "fg"
? u
%>
