<form method="get" action="form.zep">
<input name="name"> <input name="city"> <input type="submit">
</form>
<% ? "Sent by GET" %>
