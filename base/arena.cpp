// The memory arena: first fit in address order over a table of blocks.
#include "base/arena.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/fault.h"

namespace {

constexpr int kMemoryAllocationError = 96;
constexpr int kInsufficientMemory = 97;
constexpr uint32_t kBytesPerEntry = 200;
constexpr uint32_t kParagraph = 16;
// The stores ask vm_alloc for at most this many bytes at once.
constexpr uint64_t kVmAllocLimit = 2048001;

struct Arena {
  char* base = nullptr;
  uint32_t size = 0;
  ArenaBlock* table = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  // The lowest index of a free entry (count when none). Every walk starts
  // here; the entries below it are all in use, so the block chosen is the one
  // a walk from the first entry would choose.
  uint32_t firstFree = 0;
};

Arena arena;

uint32_t next_free(uint32_t from) {
  while (from < arena.count && arena.table[from].used) ++from;
  return from;
}

void insert_entry(uint32_t at, ArenaBlock block) {
  std::memmove(&arena.table[at + 1], &arena.table[at], (arena.count - at) * sizeof(ArenaBlock));
  arena.table[at] = block;
  ++arena.count;
}

void remove_entry(uint32_t at) {
  std::memmove(&arena.table[at], &arena.table[at + 1], (arena.count - at - 1) * sizeof(ArenaBlock));
  --arena.count;
}

// The entry that starts exactly at p, or count. Offsets rise strictly along
// the table (no block is empty), so a binary search finds it.
uint32_t find_entry(const void* p) {
  uint32_t offset = arena_offset(p);
  if (offset == kArenaNoOffset) return arena.count;
  uint32_t lo = 0, hi = arena.count;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    if (arena.table[mid].offset < offset)
      lo = mid + 1;
    else
      hi = mid;
  }
  return (lo < arena.count && arena.table[lo].offset == offset) ? lo : arena.count;
}

}  // namespace

void arena_init(size_t bytes) {
  arena_done();
  if (bytes >= kArenaNoOffset) raise_fault(kInsufficientMemory);
  uint32_t size = uint32_t(bytes);
  // At least the one entry that covers the whole arena.
  uint32_t capacity = size / kBytesPerEntry ? size / kBytesPerEntry : 1;
  char* base = static_cast<char*>(std::malloc(size ? size : 1));
  auto* table = static_cast<ArenaBlock*>(std::malloc(capacity * sizeof(ArenaBlock)));
  if (!base || !table) {
    std::free(base);
    std::free(table);
    raise_fault(kInsufficientMemory);
  }
  arena.base = base;
  arena.size = size;
  arena.table = table;
  arena.capacity = capacity;
  arena.table[0] = ArenaBlock{0, 0, size};
  arena.count = 1;
  arena.firstFree = 0;
}

void arena_done() {
  std::free(arena.table);
  std::free(arena.base);
  arena = Arena();
}

void arena_open(uint32_t kilobytes) { arena_init(size_t(uint64_t(kilobytes) * 1024)); }

void arena_close() { arena_done(); }

void* arena_alloc(uint32_t n) {
  if (n == 0) n = 1;  // no two blocks may share an address
  for (uint32_t k = arena.firstFree; k < arena.count; ++k) {
    ArenaBlock& block = arena.table[k];
    if (block.used || block.size < n) continue;
    if (block.size > n) {
      // A full table fails the request; no later entry is tried.
      if (arena.count == arena.capacity) return nullptr;
      insert_entry(k + 1, ArenaBlock{0, block.offset + n, block.size - n});
      block.size = n;
    }
    block.used = 1;
    if (k == arena.firstFree) arena.firstFree = next_free(k + 1);
    return arena.base + block.offset;
  }
  return nullptr;
}

void arena_release(void* p) {
  uint32_t k = find_entry(p);
  // A pointer into a block, outside the arena, or to a block already free.
  if (k == arena.count || !arena.table[k].used) raise_fault(kMemoryAllocationError, "FMBUF");
  arena.table[k].used = 0;
  if (k > 0 && !arena.table[k - 1].used) {
    arena.table[k - 1].size += arena.table[k].size;
    remove_entry(k);
    --k;
  }
  if (k + 1 < arena.count && !arena.table[k + 1].used) {
    arena.table[k].size += arena.table[k + 1].size;
    remove_entry(k + 1);
  }
  if (k < arena.firstFree) arena.firstFree = k;
}

uint32_t arena_bigfree() {
  uint32_t biggest = 0;
  for (uint32_t k = arena.firstFree; k < arena.count; ++k)
    if (!arena.table[k].used && arena.table[k].size > biggest) biggest = arena.table[k].size;
  return biggest;
}

void* arena_getpara(uint32_t paragraphs) {
  uint64_t bytes = uint64_t(paragraphs) * kParagraph;
  if (bytes > UINT32_MAX) return nullptr;
  return arena_alloc(uint32_t(bytes));
}

void arena_free(void* p) { arena_release(p); }

uint32_t arena_bigpara() { return arena_bigfree() / kParagraph; }

void* arena_trypara(uint32_t paragraphs) {
  // The first-fit walk refuses exactly when no free block holds the
  // paragraphs, so it needs no separate look at the largest free block.
  return arena_getpara(paragraphs);
}

void* arena_addr(void* p) { return p; }

void* lib_alloc(uint32_t paragraphs) { return arena_getpara(paragraphs); }

void lib_free(void* p) { arena_free(p); }

uint32_t lib_bigfree() { return arena_bigpara(); }

void* vm_alloc(uint32_t count, uint32_t size) {
  uint64_t bytes = uint64_t(count) * size;
  if (bytes >= kVmAllocLimit) return nullptr;
  return arena_trypara(uint32_t(bytes / kParagraph + 1));
}

uint32_t arena_offset(const void* p) {
  uintptr_t at = reinterpret_cast<uintptr_t>(p);
  uintptr_t base = reinterpret_cast<uintptr_t>(arena.base);
  if (!p || !arena.base || at < base || at - base >= arena.size) return kArenaNoOffset;
  return uint32_t(at - base);
}

void* arena_pointer(uint32_t offset) {
  if (offset == kArenaNoOffset || !arena.base || offset >= arena.size) return nullptr;
  return arena.base + offset;
}

uint32_t arena_block_count() { return arena.count; }

uint32_t arena_block_capacity() { return arena.capacity; }

ArenaBlock arena_block(uint32_t index) {
  return index < arena.count ? arena.table[index] : ArenaBlock{0, 0, 0};
}
