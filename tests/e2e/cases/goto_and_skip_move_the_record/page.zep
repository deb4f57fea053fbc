<%
USE nums EXCLUSIVE
STANDS("opened")
GOTO 4
STANDS("GOTO 4")
GO TOP
STANDS("GO TOP")
GO BOTTOM
STANDS("GO BOTTOM")
GOTO 2
c := "Bottom"
GOTO c
STANDS("GOTO 'Bottom'")
c := "Top of it"
GOTO c
STANDS("GOTO 'Top of it'")
GOTO 99
STANDS("GOTO 99")
GOTO -1
STANDS("GOTO -1")
GOTO 0
STANDS("GOTO 0")
GO TOP
SKIP 2
STANDS("SKIP 2")
SKIP
STANDS("SKIP")
SKIP -3
STANDS("SKIP -3")
SKIP -1
STANDS("SKIP -1 on record 1")
SKIP -1
STANDS("SKIP -1 at BOF")
SKIP
STANDS("SKIP from BOF")
GOTO 2
SKIP -3
STANDS("SKIP -3 from record 2")
n := 3
SKIP n
STANDS("SKIP n, n = 3")
c := ""
SKIP c
STANDS("SKIP of an empty text")
GO BOTTOM
SKIP
STANDS("SKIP on the last record")
SKIP
STANDS("SKIP at EOF")
SKIP -1
STANDS("SKIP -1 at EOF")
SKIP 10
STANDS("SKIP 10 past the end")
SKIP -10
STANDS("SKIP -10 past the beginning")
SKIP 2.9
STANDS("SKIP 2.9")
SKIP 0
STANDS("SKIP 0")
USE empty EXCLUSIVE
STANDS("an empty table")
GO TOP
STANDS("GO TOP of an empty table")
SKIP
STANDS("SKIP in an empty table")
GOTO 1
STANDS("GOTO 1 of an empty table")
%>
