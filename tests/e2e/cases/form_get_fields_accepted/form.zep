<form method="get" action="form.zep">
<input name="name"> <input name="city"> <input type="submit">
</form>
<%
FOR i := 1 TO ZEPFIELDCOUNT()
  ? ZEPFIELDNAME(i), "=", ZEPFIELDVALUE(i)
NEXT
? "Sent by GET:", ZEPFIELDCOUNT(), "fields"
%>
