// Open-addressing hash index from caller-owned items to their slots.
//
// The index stores only item numbers; the items live in the caller's tables,
// and the caller supplies the key of an item and the comparison of two items.
// The compiler indexes its prototype, command-routine and extern-name tables
// with it, the runtime its routine table, loaded routines and variable store.
// Indexes are process-wide: at most 30 are open at a time.
//
// Sizing rule every caller keeps: an index meant for n items is created with
// n + n/4 slots, so it never fills.
#pragma once
#include <cstdint>

// 0 when the two items are equal.
using HidxCompare = int (*)(int32_t stored, int32_t probe);
// The bytes that are hashed for an item.
using HidxKey = void (*)(int32_t item, const char** key, uint32_t* length);

inline constexpr int kHidxIndexes = 30;
// At most 50000 slots of 4 bytes: 200000 bytes of slot array.
inline constexpr uint32_t kHidxMaxSlots = 50000;

// Creates an index of the smallest qualifying prime at or above `slots`
// slots, all empty. Returns its number (0-29), or -1 when 30 indexes are
// open, the slot array would exceed 200000 bytes, or the memory is not there;
// a failure changes nothing.
int hidx_create(uint32_t slots, HidxCompare compare, HidxKey key);

// Releases the index: 0 done, 1 the number is not below 30, 2 it is not open.
int hidx_free(int index);

// The stored item equal to `item`, or -1.
int32_t hidx_find(int index, int32_t item);

// Stores `item` and returns it, or returns the stored equal item and stores
// nothing. -1 when there is no room (an index filled against the sizing rule),
// when the index is not open or when item is -1.
int32_t hidx_insert(int index, int32_t item);

// The slot count of an open index, 0 for any other number.
uint32_t hidx_slotcount(int index);

// The index's prime rule: the first number from n on that is odd and has no
// divisor d with 3 <= d < m/2 (so 1 and 3 count as prime, 2 does not).
uint32_t hidx_prime(uint32_t n);
