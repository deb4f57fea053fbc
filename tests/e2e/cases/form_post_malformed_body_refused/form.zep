<form method="post" action="form.zep">
<input name="name"> <textarea name="note"></textarea> <input type="submit">
</form>
<% ? "Sent by POST" %>
