<%
SET PATH TO "pppppppppp, pppppppppp, pppppppppp, pppppppppp, pppppppppp, pppppppppp, pppppppppp, pppppppppp, pppppppppp, pppppppppp, pppppppppp, ppppppppppq"
? SET("PATH")
SET PATH TO "pppppppppp;pppppppppp;pppppppppp;pppppppppp;pppppppppp;pppppppppp;pppppppppp;pppppppppp;pppppppppp;pppppppppp;pppppppppp;ppppppppppq, r"
? "never"
%>
