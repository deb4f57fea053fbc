<%
name = "Ann"
number = 5
empty = ""
_under1 = "U"
? EXPANDHTML("Dear @name. Bye")
? EXPANDHTML("Dear @name")
? EXPANDHTML("mail@")
? EXPANDHTML("@1x")
? EXPANDHTML("[@number]")
? EXPANDHTML("@@NAME..@Name,@nobody")
? EXPANDHTML("a@empty.b @_under1! @ name")
? "[" + EXPANDHTML("") + "]"
%>