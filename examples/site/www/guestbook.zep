<%
PAGETOP("Guest book")
%>
<p>A form sent by POST: its fields arrive in the body of the request.</p>
<form method="post" action="signed.zep">
<p><label>Name <input name="name" size="30"></label></p>
<p><label>Message<br><textarea name="message" rows="4" cols="50"></textarea></label></p>
<p><input type="submit" value="Sign"></p>
</form>
