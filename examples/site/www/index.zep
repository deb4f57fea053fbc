<%
PAGETOP("A zep sample site")
PUBLIC visits
visits := 0
%>
<p>Every page of this site is a <code>.zep</code> file: HTML with code
between <code>&lt;%</code> and <code>%&gt;</code>, compiled by the page
cache the first time it is asked for and again whenever it changes.
The frame around it comes from the library module.</p>

<ul>
<li><a href="tables.zep">Tables</a>: FOR, DO WHILE, IF and DO CASE building a table.</li>
<li><a href="scopes.zep">Scopes</a>: LOCAL, PRIVATE, PUBLIC and STATIC variables, and
    arguments by value and by reference.</li>
<li><a href="greet.zep">Greeting</a>: a form whose fields a page reads by name.</li>
<li><a href="guestbook.zep">Guest book</a>: a form whose fields a page lists.</li>
<li><a href="oops.zep">An error</a>: what the library's USERERROR makes of a fault.</li>
</ul>

<p>Text a visitor typed is written with <code>?</code> or
<code>??</code>, which escape it for HTML; <code>&lt;%= expr %&gt;</code>
writes its value as it stands, for markup and numbers.</p>

<p>Six times seven is <%= 6 * 7 %>, and the letters "zep" are
<% IF "zep" $ "a zep page" %>inside<% ELSE %>not inside<% ENDIF %>
the text "a zep page".</p>
