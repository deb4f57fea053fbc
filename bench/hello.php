<?php // The small page of the request benchmarks: ten lines written by a loop ?>
<html><head><title>Hello</title></head>
<body>
<h1>Hello from a page</h1>
<?php for ($i = 1; $i <= 10; $i++) { ?>
<p>Line <?= $i ?> of ten</p>
<?php } ?>
</body></html>
