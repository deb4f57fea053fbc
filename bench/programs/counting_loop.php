<?php // A counting loop: a million additions, repeated
$repeats = 1;
for ($round = 1; $round <= $repeats; $round++) {
    $n = 0;
    for ($i = 1; $i <= 1000000; $i++) {
        $n = $n + 1;
    }
}
echo $n, "\n";
