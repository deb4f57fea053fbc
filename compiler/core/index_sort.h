// Quicksort over items that only the caller's callbacks know.
//
// The compiler and the runtime sort through this one routine: the runtime's
// array sort and its index page cache (dirty pages in page order). The order
// in which equal items end up is visible to programs (ASORT is not stable),
// so the sequence of comparisons and exchanges is part of the behaviour:
// a middle pivot remembered as a value, and nothing at all done when the
// items are already in order.
#pragma once
#include <cstdint>

// Compares item i with the remembered pivot: -1, 0 or 1.
using SortCompare = int (*)(void* context, int32_t i);
// Exchanges items i and j.
using SortSwap = void (*)(void* context, int32_t i, int32_t j);
// Remembers item i's value as the pivot.
using SortPivot = void (*)(void* context, int32_t i);

// Sorts items 0 to n-1 into ascending order of the comparison.
void sort_idx(int32_t n, SortCompare compare, SortSwap swap, SortPivot set_pivot,
              void* context);
