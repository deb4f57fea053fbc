<?php // Text building: "ab" appended 5000 times, repeated
$repeats = 1;
for ($round = 1; $round <= $repeats; $round++) {
    $s = "";
    for ($i = 1; $i <= 5000; $i++) {
        $s = $s . "ab";
    }
}
echo $s;
