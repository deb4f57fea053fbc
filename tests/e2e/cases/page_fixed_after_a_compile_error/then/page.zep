Fixed <%= "now" %>
