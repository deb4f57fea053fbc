Fine <%= "yes" %>
