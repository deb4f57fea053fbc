<?php // Recursive calls: the 24th Fibonacci number, computed naively
function fib($n) {
    if ($n < 2) {
        return $n;
    }
    return fib($n - 1) + fib($n - 2);
}
echo fib(24), "\n";
