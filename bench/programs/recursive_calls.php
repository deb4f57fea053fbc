<?php // Recursive calls: the 20th Fibonacci number computed naively, repeated
function fib($n) {
    if ($n < 2) {
        return $n;
    }
    return fib($n - 1) + fib($n - 2);
}
$repeats = 1;
for ($round = 1; $round <= $repeats; $round++) {
    $x = fib(20);
}
echo $x, "\n";
