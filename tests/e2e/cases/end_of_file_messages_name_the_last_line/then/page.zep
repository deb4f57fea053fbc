<%
DO WHILE .T.
  ? "loop"
%>