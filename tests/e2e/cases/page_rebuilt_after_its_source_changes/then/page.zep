Second version <%= "two" %>
