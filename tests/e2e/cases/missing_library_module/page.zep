Before
<% ? "still here" %>
