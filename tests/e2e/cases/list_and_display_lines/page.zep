<%
* A listing starts each record on a new line; ? ends the last one.
USE people EXCLUSIVE
? "LIST:"
LIST name, age, born, ok
?
? "LIST OFF:"
LIST TRIM(name) + "!", age * 2 OFF
?
GOTO 2
? "DISPLAY:"
DISPLAY name
?
? "DISPLAY ALL:"
DISPLAY ALL name
?
? "DISPLAY FOR:"
DISPLAY name FOR age > 35
?
GOTO 3
? "LIST NEXT 3 from record 3:"
LIST NEXT 3 name
?
? "LIST REST WHILE:"
GOTO 1
LIST REST name WHILE age > 10
?
? "LIST with COLOR:"
LIST name COLOR "W+/B,N/W"
?
SET CONSOLE OFF
LIST name TO FILE out
LIST name, age OFF TO FILE Plain.lst
SET PRINTER TO "listing"
LIST name TO PRINT
SET CONSOLE ON
? "printing again:", SET("PRINT")
SET DELMARK TO "#"
GOTO 2
DELETE
? "DELMARK #:"
LIST name
?
SET CONSOLE OFF
LIST name TO FILE marks
* A name without a directory goes under SET DEFAULT.
SET DEFAULT TO reports
LIST name OFF FOR age > 40 TO FILE deflt
%>
