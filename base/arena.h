// The memory arena: the one block of memory from which the virtual machine's
// stores, the language core and the caches take their working memory.
//
// The arena is taken from the heap once when a run starts and given back when
// it ends. Inside it, a table of one entry per 200 bytes of arena describes the
// blocks in address order, without gaps; blocks are handed out first fit in
// address order, split off the free block that serves them, and merged with
// free neighbours when released. Memory handed out is not cleared.
//
// Failures to allocate return null and the caller decides what to report;
// failing to obtain the arena itself raises run-time error 97, and releasing
// a pointer that starts no block in use raises error 96 "FMBUF".
#pragma once
#include <cstddef>
#include <cstdint>

struct ArenaBlock {
  uint8_t used;     // 1 handed out, 0 free
  uint32_t offset;  // start, relative to the arena's base
  uint32_t size;    // bytes
};

// Takes an arena of `bytes` bytes (an open arena is released first).
// Either heap allocation failing, or a size the 32-bit offsets cannot
// address, raises run-time error 97.
void arena_init(size_t bytes);
// Gives the block table and the arena back; everything handed out is gone.
void arena_done();
// The arena of the run: `kilobytes` times 1024 bytes.
void arena_open(uint32_t kilobytes);
void arena_close();

// Exactly n bytes (a request of 0 takes 1), or null.
void* arena_alloc(uint32_t n);
// n bytes at an address aligned for any object, or null: blocks of odd sizes
// leave the ones after them at odd addresses. *block receives the block,
// which arena_free takes back.
void* arena_alloc_aligned(uint32_t n, void** block);
// Releases the block that starts at p; anything else raises error 96.
void arena_release(void* p);
// The size of the largest free block; 0 when none.
uint32_t arena_bigfree();

// The same in 16-byte paragraphs.
void* arena_getpara(uint32_t paragraphs);
void arena_free(void* p);
uint32_t arena_bigpara();
// Null when no free block holds the paragraphs, else arena_getpara.
void* arena_trypara(uint32_t paragraphs);

// The module loader's address hook: the pointer itself.
void* arena_addr(void* p);

// The allocation hooks of the language core.
void* lib_alloc(uint32_t paragraphs);
void lib_free(void* p);
uint32_t lib_bigfree();

// The allocation of the virtual machine's stores and the built-ins: refuses
// (null) count x size of 2,048,001 bytes or more; otherwise takes
// count x size / 16 + 1 paragraphs, so every block is 1 to 16 bytes larger
// than asked for.
void* vm_alloc(uint32_t count, uint32_t size);
// Whether arena_alloc(n) / vm_alloc(count, size) would hand out a block
// now; nothing changes.
bool arena_can_alloc(uint32_t n);
bool vm_can_alloc(uint32_t count, uint32_t size);

// Arena addresses kept in 32-bit fields. The no-offset value stands for null.
inline constexpr uint32_t kArenaNoOffset = 0xFFFFFFFFu;
// The offset of a pointer into the arena; kArenaNoOffset for null or for a
// pointer outside it.
uint32_t arena_offset(const void* p);
// The pointer at an offset; null for kArenaNoOffset or an offset outside it.
void* arena_pointer(uint32_t offset);

// The block table as it stands, in address order.
uint32_t arena_block_count();
uint32_t arena_block_capacity();
ArenaBlock arena_block(uint32_t index);
