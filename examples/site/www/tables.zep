<%
PAGETOP("Tables")
size := 6
%>
<p>A multiplication table, built row by row with FOR; the squares are marked by IF.</p>
<table>
<tr><th>&times;</th><% FOR col := 1 TO size %><th><%= col %></th><% NEXT %></tr>
<% FOR row := 1 TO size %>
<tr><th><%= row %></th><% FOR col := 1 TO size %><td<% IF row = col %> class="mark"<% ENDIF %>><%= row * col %></td><% NEXT %></tr>
<% NEXT %>
</table>

<p>Counting down with DO WHILE, each number named by DO CASE in the library:</p>
<p>
<%
n := 7
DO WHILE n > 0
  n := n - 2
  IF n < 1
    LOOP
  ENDIF
  ?? SAYNUMBER(n), ""
ENDDO
%>
</p>
