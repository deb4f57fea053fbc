<?php // An array filled and summed, 300 rounds over 4000 elements
$a = array_fill(1, 4000, 0);
$total = 0;
for ($round = 1; $round <= 300; $round++) {
    for ($i = 1; $i <= 4000; $i++) {
        $a[$i] = $i;
    }
    for ($i = 1; $i <= 4000; $i++) {
        $total = $total + $a[$i];
    }
}
echo $total, "\n";
