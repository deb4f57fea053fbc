// The runtime's ParamApi: what extension functions read of their arguments, the results they leave and their stores.
//
// One object serves the whole run. The reading operations go through one
// argument access core: the argument number must lie in 1 .. count (else
// run-time error 4 without operand); the argument is loaded whatever its
// type; an array argument with an element number e >= 1 stands for its
// element e (error 4 when there is none); then the value must be of the
// type the operation reads (numbers: any numeric form), else error 4 with
// the argument. The type query loads with the NULL check suspended, so a
// NULL value shows as 128 instead of raising.
#pragma once

class ParamApi;

ParamApi* xlib_paramapi();
