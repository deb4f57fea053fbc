<%
DECLARE names[5], types[5], lengths[5], decs[5]
names[1] := "name"
types[1] := "C"
lengths[1] := 12
decs[1] := 0
names[2] := "price"
types[2] := "n"
lengths[2] := 8
decs[2] := 2
names[3] := "sold"
types[3] := "D"
lengths[3] := 0
decs[3] := 0
names[4] := "paid"
types[4] := "Logical"
lengths[4] := 0
decs[4] := 0
names[5] := "a_long_field_name"
types[5] := "M"
lengths[5] := 0
decs[5] := 0
* A bare name is taken as written in upper case.
CREATE goods FROM names, types, lengths, decs
USE goods EXCLUSIVE
? "fields:", LTRIM(STR(FCOUNT())), "record size:", LTRIM(STR(RECSIZE())), "header:", LTRIM(STR(HEADER())), "records:", LTRIM(STR(RECCOUNT()))
FOR i := 1 TO FCOUNT()
  ?? "", FIELD(i)
NEXT
?
APPEND BLANK
REPLACE name WITH "tea", price WITH 3.5, sold WITH STOD("20250101"), paid WITH .T., a_long_fie WITH "a memo text"
USE
USE goods EXCLUSIVE
? TRIM(name), STR(price, 8, 2), DTOS(sold), paid, a_long_fie
%>
