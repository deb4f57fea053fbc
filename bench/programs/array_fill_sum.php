<?php // An array of 4000 elements filled and summed, repeated
$repeats = 1;
$a = array_fill(1, 4000, 0);
for ($round = 1; $round <= $repeats; $round++) {
    for ($i = 1; $i <= 4000; $i++) {
        $a[$i] = $i;
    }
    $total = 0;
    for ($i = 1; $i <= 4000; $i++) {
        $total = $total + $a[$i];
    }
}
echo $total, "\n";
