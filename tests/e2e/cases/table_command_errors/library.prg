<%
PROCEDURE USEREXIT
RETURN

* The two tables of one request, exclusive: S_a in area 1 as A, S_b in area
* 2 as B, each of three records; area 1 current.
PROCEDURE OPENBOTH(s)
USE (s + "_a") EXCLUSIVE ALIAS a
USE (s + "_b") EXCLUSIVE ALIAS b NEW
SELECT a
RETURN
%>
