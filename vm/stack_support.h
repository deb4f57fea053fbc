// Value-stack operations for built-ins: the top item's reference and pushing a value by its tag.
#pragma once
#include <cstdint>

// The reference descriptor held by the top item; null when the top item is
// no reference. An empty stack raises evaluator error 2.
const uint8_t* rpn_topref();
// Pushes a value by its tag: numbers (1 and 2 in the integer form), texts
// (copied into a buffer of their own), logicals, dates, NIL, NULL, references
// (unresolved), code blocks and datetimes as items of their kind; a stack
// item (18) is pushed itself and no longer freed with the temporary items;
// a pointer (8) pushes nothing. Any other tag: evaluator error 3.
void rpn_push(const uint8_t* value);
