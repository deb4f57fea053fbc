<%
DECLARE names[2], types[2], lengths[2], decs[2]
names[1] := "n"
types[1] := "N"
lengths[1] := 6
decs[1] := 0
names[2] := "limit"
types[2] := "N"
lengths[2] := 6
decs[2] := 0
CREATE counts FROM names, types, lengths, decs
USE counts EXCLUSIVE
APPEND BLANK
REPLACE n WITH 100, limit WITH 3
PRIVATE n, limit, k
n := 1
limit := 10
k := 0
* With a table open the field comes first: n reads the field, the
* assignment writes the variable.
n := n + 1
? n, counts->n
FOR k := 1 TO limit
  ?? k
NEXT
?
IF n > 50
  ? "the field was read"
ENDIF
SET PRECEDENCE TO VARIABLES
n := n + 1
? n
FOR k := 1 TO limit
  ?? k
NEXT
?
SET PRECEDENCE TO FIELDS
SELECT 2
n := n + 1
? n
FOR k := 1 TO limit
  ?? k
NEXT
?
SELECT 1
n := n + 1
? n
USE
n := n + 1
? n
%>
