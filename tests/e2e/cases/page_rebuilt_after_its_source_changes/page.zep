First version <%= "one" %>
