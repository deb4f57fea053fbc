Before
<%
? KXCALLAPI(ADDRESS("pcount"), 2)
%>
