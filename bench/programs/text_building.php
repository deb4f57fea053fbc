<?php // Text building: 200 rounds of appending "ab" 5000 times
for ($round = 1; $round <= 200; $round++) {
    $s = "";
    for ($i = 1; $i <= 5000; $i++) {
        $s = $s . "ab";
    }
}
echo $s;
