Page text
<% ? "done" %>