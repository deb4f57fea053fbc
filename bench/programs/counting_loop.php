<?php // A counting loop: five million additions
$n = 0;
for ($i = 1; $i <= 5000000; $i++) {
    $n = $n + 1;
}
echo $n, "\n";
