Report <%= 6 * 7 %>
<% ? missing %>
