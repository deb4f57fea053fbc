<form method="post" action="form.zep">
<input name="name"> <textarea name="note"></textarea> <input type="submit">
</form>
<%
FOR i := 1 TO ZEPFIELDCOUNT()
  ? ZEPFIELDNAME(i), "=", ZEPFIELDVALUE(i)
NEXT
? "Sent by POST:", ZEPFIELDCOUNT(), "fields"
%>
