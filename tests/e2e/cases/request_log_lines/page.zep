Logged <%= 1 + 1 %>
