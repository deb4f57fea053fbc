<%
* The text limit is 1,024,000: seventeen copies of 60000 characters stay below it, eighteen do not.
s := REPLICATE("x", 60000)
? LEN(STREXPAND("{$}{$}", s, s))
? LEN(STREXPAND(REPLICATE("{$}", 17), s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s))
? LEN(STREXPAND(REPLICATE("{$}", 18), s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s))
? "not reached"
%>
