<% // The small page of the request benchmarks: ten lines written by a loop %>
<html><head><title>Hello</title></head>
<body>
<h1>Hello from a page</h1>
<% FOR i := 1 TO 10 %>
<p>Line <%= i %> of ten</p>
<% NEXT %>
</body></html>
