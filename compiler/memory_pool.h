// The compiler's fixed memory pool.
//
// One block of 1,200,000 bytes, taken from the heap on first use, from which
// the compiler's tables and buffers are carved: first fit in address order,
// a chosen block split into the used part and a free rest, neighbours merged
// on release. A block table of one entry per 200 bytes (6000 entries) keeps
// the blocks in address order. Nothing here reports an error: a request that
// cannot be met gets a null pointer, and releasing a pointer that starts no
// block in use changes nothing.
#pragma once
#include <cstdint>

#include "compiler/core/core_memory.h"

namespace compiler {

inline constexpr uint32_t kPoolSize = 1200000;
inline constexpr uint32_t kPoolBlocks = kPoolSize / 200;

// n bytes rounded up to a multiple of 16 (a request of 0 takes 16, so no two
// blocks share an address); null when no free block is large enough or the
// block table is full.
void* pool_alloc(uint32_t n);
// pool_alloc(16 x n).
void* pool_allocpara(uint32_t n);
void pool_free(void* p);
// The largest free block in 16-byte units.
uint32_t pool_largest();

// Makes the pool the memory of the language core (its hash indexes);
// returns the allocator it replaces.
CoreMemory pool_attach_core();

}  // namespace compiler
