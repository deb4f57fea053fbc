<%
d := STOD("19991231")
t := CTOT("31/12/99 13:26:20")
* The run starts under BRITISH, CENTURY OFF, the mark "-" and HOURS 12.
? d, t, CTOD("")
? "[" | d | "]" | t | "]" | CTOD("") | "]"
SET DATE AMERICAN
SET CENTURY ON
? d, t
? "[" | d | "]" | t | "]"
SET MARK TO "*"
SET HOURS TO 24
? d, t, CTOD("")
? "[" | d | "]" | t | "]" | CTOD("") | "]"
SET DATE ANSI
SET CENTURY OFF
? d, t
? "[" | d | "]" | t | "]"
* The default picture of dates shapes dates and datetimes, also for "|".
SET DATE AMERICAN
SET PICTURE DATE TO "@E"
? d, t
? "[" | d | "]" | t | "]"
SET PICTURE DATE TO
SET PICTURE NUMERIC TO "999.9"
? "[" | 3.14159 | "]"
SET PICTURE NUMERIC TO
? "[" | 3.14159 | "]"
%>
