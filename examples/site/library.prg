<%
* The sample site's library module: the page frame that every page shares,
* a small helper, and the two routines the runtime calls by name.

* Opens a page: the HTML head, the style and the menu. Text outside the
* code marks is written as it stands; the title goes out through ??, which
* escapes it for HTML, so any text is safe there. The pages count whole
* things, so numbers are shown without decimals.
PROCEDURE PAGETOP(title)
SET DECIMALS TO 0
%><!DOCTYPE html>
<html><head><meta charset="utf-8"><title><% ?? title %></title>
<style>
body { font-family: sans-serif; margin: 2em auto; max-width: 46em }
table { border-collapse: collapse }
td, th { border: 1px solid #bbb; padding: .2em .6em; text-align: right }
.mark { background: #fe9 }
.error { border: 2px solid #c33; padding: .5em 1em }
</style></head><body>
<p><a href="index.zep">Home</a> | <a href="tables.zep">Tables</a> |
<a href="scopes.zep">Scopes</a> | <a href="greet.zep">Greeting</a> |
<a href="guestbook.zep">Guest book</a> | <a href="oops.zep">An error</a></p>
<h1><% ?? title %></h1>
<%
RETURN

* The word for a number from 1 to 5, and "many" beyond.
FUNCTION SAYNUMBER(n)
DO CASE
CASE n = 1
  RETURN "one"
CASE n = 2
  RETURN "two"
CASE n = 3
  RETURN "three"
CASE n = 4
  RETURN "four"
CASE n = 5
  RETURN "five"
ENDCASE
RETURN "many"

* Runs after every page, also after one that an error ended: it closes
* the page that PAGETOP opened.
PROCEDURE USEREXIT
%>
<hr><p><small>Served by zepserver.</small></p>
</body></html>
<%
RETURN

* Offered every run-time error. It shows a short message in place of the
* runtime's error block and returns .F., which ends the page quietly;
* USEREXIT still closes it. The texts go out through ??, escaped.
FUNCTION USERERROR
PARAMETERS code, text, operand, source, line, proc
%>
<div class="error"><b>Sorry, this page stopped.</b><br>
<% ?? text %><% IF .NOT. (operand == "") %>: <% ?? operand %><% ENDIF %><br>
(in <% ?? source %>, <% ?? proc %>)</div>
<%
RETURN .F.
%>
