<%
PAGETOP("Greeting")
%>
<p>A form sent by GET: its fields arrive in the query string of the
address.</p>
<form method="get" action="hello.zep">
<p><label>Your name <input name="name" size="30"></label>
<label>Times <select name="times"><option>1</option><option>2</option><option selected>3</option></select></label>
<input type="submit" value="Greet me"></p>
</form>
