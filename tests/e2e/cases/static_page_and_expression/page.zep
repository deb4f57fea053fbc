Hello <b>world</b>
<% x := 6 * 7 %>
The answer is <%= x %>.
