Before
<%
cProc := "nosuchproc"
DO (cProc) WITH 1
%>
After
