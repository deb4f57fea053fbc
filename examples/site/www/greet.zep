<%
PAGETOP("Greeting")
%>
<p>A form: its fields arrive in the body of the request (POST), and the
page reads them with ZEPFIELDVALUE. Accented letters come back as typed.</p>
<form method="post" action="hello.zep">
<p><label>Your name <input name="name" size="30"></label>
<label>Times <select name="times"><option>1</option><option>2</option><option selected>3</option></select></label>
<input type="submit" value="Greet me"></p>
</form>
