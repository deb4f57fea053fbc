<%
? "abcdef" = "abc", "abc" = "abcdef", "abc" = "", "" = "abc"
? "abc  " = "abc", "abc  " == "abc", "abc" == "abc", "abc" # "abd"
? "abc" < "abd", "b" > "abc", "ab" <= "abc", "abc" >= "abd"
? "bc" $ "abcd", "x" $ "abc", "" $ "abc", "abc" $ "abc", "cd" $ "abc"
? "abc" != "abcdef", "abc" <> "abc", "ab" < "abc", "abd" > "abc"
t := .T.
f := .F.
? 1 < 2, 2 < 1, 1.5 = 1.5, 65535 > 1, t > f, f < t, 1.5 < 2, 2 >= 2.0
s := "abc"
? s = "ab", "ab" = s, s == "abc", s $ "xabcx"
%>
