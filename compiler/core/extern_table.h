// The module's table of external names: every routine name that compiled code
// calls, by the index its call operands carry.
//
// The compiler keeps one table for the module being written (10000 names in a
// 102400-byte pool) and stores it in the module file; the runtime's macro
// compiler sets up a small one. Names are kept upper case and NUL-ended, each
// once: a hash index over the pool finds a name entered before.
#pragma once
#include <cstdint>
#include <string_view>

inline constexpr uint32_t kExternNames = 10000;
inline constexpr uint32_t kExternPoolSize = 102400;

// Gives the table its storage: room for `capacity` offsets and a pool of
// `pool_size` bytes, both owned by the caller. The table starts empty.
void ext_init(uint32_t* offsets, uint32_t capacity, uint8_t* pool, uint32_t pool_size);
// Empties the table (after a module has been written) and frees its index.
void ext_reset();

// The name's extern index, entering it (upper-cased) when it is new; -1 when
// a new name finds the table or its pool full, or the index cannot be made.
int32_t ext_add(std::string_view name);
// The name of an index; the empty text for an index not entered.
const char* ext_name(uint32_t index);

// The parts the module writer stores: the pool offset of each name by index,
// the pool, the number of names and the pool bytes used.
const uint32_t* ext_offsets();
const uint8_t* ext_pool();
uint32_t ext_count();
uint32_t ext_poolsize();
