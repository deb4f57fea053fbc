<%
PAGETOP("Scopes")
PUBLIC counter
counter := 0
who := "the page"
%>
<p>A PRIVATE variable hides the caller's variable of the same name until the
procedure returns; a LOCAL variable is seen only inside its procedure; a
PUBLIC variable is seen everywhere; a STATIC variable keeps its value
between calls.</p>
<ul>
<li>Before the call, who is <% ?? who %>.</li>
<li>Inside the call: <% ?? SPEAKER() %>.</li>
<li>After the call, who is <% ?? who %> again.</li>
<li>Three calls of a counter with a STATIC variable give
    <%= TICK() %>, <%= TICK() %> and <%= TICK() %>.</li>
<li>The PUBLIC counter, raised by every call, is now <%= counter %>.</li>
</ul>
<%
a := 1
b := 1
BUMP(a, @b)
%>
<p>BUMP adds ten to both its arguments: a, passed by value, is still
<%= a %>; b, passed by reference with @, is now <%= b %>.</p>
<%
FUNCTION SPEAKER
PRIVATE who
LOCAL tail := " (a LOCAL text)"
who := "this procedure"
RETURN "who is " + who + tail

FUNCTION TICK
STATIC calls := 0
calls := calls + 1
counter := counter + 1
RETURN calls

PROCEDURE BUMP(x, y)
x := x + 10
y := y + 10
RETURN
%>
