// COUNT, SUM and AVERAGE: numbers gathered over the records a scope chooses and assigned to variables.
#pragma once
#include "vm/call_convention.h"

// CMD_COUNT (scope, count, designator, target reference, WHILE block, FOR
// block): the number of records visited, assigned to the target (0 when
// none matched). No table: error 42.
VmWord cmd_count(const VmWord* words);
// CMD_SUM / CMD_AVERAGE (CallFlags, designator, scope, count, WHILE block,
// FOR block, targets..., expressions...): the targets are the references,
// the expressions the code blocks after them, as many of each (else error
// 4). Each expression's value is added to its sum at every record visited:
// a number, NIL leaving the sum as it is, another type error 4. SUM
// assigns the sums, AVERAGE each sum divided by the records visited (0
// when none was).
VmWord cmd_sum(const VmWord* words);
VmWord cmd_average(const VmWord* words);
