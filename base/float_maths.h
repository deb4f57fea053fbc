// The floating-point functions of the C maths library, without the program
// depending on that library at its start.
//
// A request that computes no logarithm should not pay for loading the maths
// library. The square root and the remainder are exact operations, computed
// here with the same results to the bit; the exponential, the logarithms and
// the power are the system library's own functions, bound at their first
// call, so their values are the ones every other program on the machine gets.
#pragma once

namespace os {

// sqrt(x): correctly rounded, NaN for x below zero.
double square_root(double x);
// fmod(x, y): x - n*y for n the quotient truncated toward zero, exact; the
// sign is x's. NaN for y zero, x infinite or a NaN operand.
double truncated_remainder(double x, double y);

// The maths library's exp, log, log10 and pow.
double exponential(double x);
double natural_log(double x);
double common_log(double x);
double power(double x, double y);

}  // namespace os
