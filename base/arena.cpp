// The memory arena: first fit in address order over a table of blocks.
//
// The table is kept as a row of chunks of up to 64 consecutive entries, each
// chunk knowing its largest free block. The first-fit walk skips every chunk
// whose largest free block is too small, and an entry is inserted or removed
// by moving only the entries of its own chunk, so an allocation walks the
// chunks and one chunk's entries instead of every entry. It is the same table
// for every purpose that counts: the same entries in the same order, the same
// capacity of one entry per 200 bytes, and the same block chosen.
#include "base/arena.h"

#include <cstddef>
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

constexpr uint32_t kChunkEntries = 64;
constexpr size_t kPageBytes = 4096;

struct Chunk {
  uint32_t count;
  ArenaBlock entries[kChunkEntries];
};

// Two neighbouring chunks always hold more than kChunkEntries entries between
// them (else they are merged), so a table of n entries needs fewer than
// 2n / kChunkEntries + 2 chunks, and the chunks are all taken at the start.
struct Arena {
  char* base = nullptr;
  uint32_t size = 0;
  uint32_t count = 0;     // entries
  uint32_t capacity = 0;  // entries at most
  Chunk* pool = nullptr;
  uint32_t poolSize = 0;
  uint32_t* order = nullptr;    // the chunks in use, by pool index, in address order
  uint32_t* largest = nullptr;  // the largest free block of each chunk in `order`
  uint32_t chunks = 0;
  uint32_t* spare = nullptr;    // pool indices not in use
  uint32_t spareCount = 0;
};

Arena arena;

struct Position {
  uint32_t chunk;  // index into `order`
  uint32_t index;  // entry within the chunk
};

Chunk& chunk_at(uint32_t c) { return arena.pool[arena.order[c]]; }

ArenaBlock& entry_at(Position p) { return chunk_at(p.chunk).entries[p.index]; }

void refresh(uint32_t c) {
  const Chunk& ch = chunk_at(c);
  uint32_t biggest = 0;
  for (uint32_t i = 0; i < ch.count; ++i)
    if (!ch.entries[i].used && ch.entries[i].size > biggest) biggest = ch.entries[i].size;
  arena.largest[c] = biggest;
}

// A free block of chunk c has grown to `size` (or has appeared).
void note_free(uint32_t c, uint32_t size) {
  if (size > arena.largest[c]) arena.largest[c] = size;
}

// A free block of chunk c that had `size` bytes was taken or shrunk.
void note_taken(uint32_t c, uint32_t size) {
  if (size >= arena.largest[c]) refresh(c);
}

// Chunk c + 1 moves into chunk c.
void merge_with_next(uint32_t c) {
  Chunk& into = chunk_at(c);
  Chunk& from = chunk_at(c + 1);
  std::memcpy(&into.entries[into.count], from.entries, from.count * sizeof(ArenaBlock));
  into.count += from.count;
  arena.spare[arena.spareCount++] = arena.order[c + 1];
  if (arena.largest[c + 1] > arena.largest[c]) arena.largest[c] = arena.largest[c + 1];
  uint32_t after = arena.chunks - c - 2;
  std::memmove(&arena.order[c + 1], &arena.order[c + 2], after * sizeof(uint32_t));
  std::memmove(&arena.largest[c + 1], &arena.largest[c + 2], after * sizeof(uint32_t));
  --arena.chunks;
}

// Merges chunk c with a neighbour when the two fit in one chunk.
void settle(uint32_t c) {
  if (c + 1 < arena.chunks && chunk_at(c).count + chunk_at(c + 1).count <= kChunkEntries)
    merge_with_next(c);
  if (c > 0 && chunk_at(c - 1).count + chunk_at(c).count <= kChunkEntries) merge_with_next(c - 1);
}

// A full chunk c gives its upper half to a new chunk after it.
void split(uint32_t c) {
  uint32_t fresh = arena.spare[--arena.spareCount];
  Chunk& lower = chunk_at(c);
  Chunk& upper = arena.pool[fresh];
  uint32_t half = lower.count / 2;
  upper.count = lower.count - half;
  std::memcpy(upper.entries, &lower.entries[half], upper.count * sizeof(ArenaBlock));
  lower.count = half;
  uint32_t after = arena.chunks - c - 1;
  std::memmove(&arena.order[c + 2], &arena.order[c + 1], after * sizeof(uint32_t));
  std::memmove(&arena.largest[c + 2], &arena.largest[c + 1], after * sizeof(uint32_t));
  arena.order[c + 1] = fresh;
  ++arena.chunks;
}

// Inserts a free block; true when its chunk had to be split.
bool insert_free(Position at, ArenaBlock block) {
  const uint32_t c = at.chunk;
  const bool full = chunk_at(c).count == kChunkEntries;
  if (full) {
    split(c);
    uint32_t half = chunk_at(c).count;
    if (at.index > half) at = Position{c + 1, at.index - half};
  }
  Chunk& ch = chunk_at(at.chunk);
  std::memmove(&ch.entries[at.index + 1], &ch.entries[at.index], (ch.count - at.index) * sizeof(ArenaBlock));
  ch.entries[at.index] = block;
  ++ch.count;
  ++arena.count;
  if (!full) {
    note_free(c, block.size);
    return false;
  }
  refresh(c);
  refresh(c + 1);
  // The halves hold one entry more than a chunk between them, so only their
  // outer neighbours may merge with them.
  settle(c + 1);
  settle(c);
  return true;
}

// Removes a free block whose bytes a neighbour has taken over.
void remove_free(Position at) {
  Chunk& ch = chunk_at(at.chunk);
  uint32_t size = ch.entries[at.index].size;
  std::memmove(&ch.entries[at.index], &ch.entries[at.index + 1], (ch.count - at.index - 1) * sizeof(ArenaBlock));
  --ch.count;
  --arena.count;
  note_taken(at.chunk, size);
  settle(at.chunk);
}

// The position of the entry that starts at `offset`; false when none does.
// Offsets rise strictly along the table (no block is empty), so both steps
// are binary searches.
bool find_entry(uint32_t offset, Position& out) {
  if (arena.chunks == 0) return false;
  uint32_t lo = 0, hi = arena.chunks;  // the last chunk starting at or before offset
  while (hi - lo > 1) {
    uint32_t mid = lo + (hi - lo) / 2;
    if (chunk_at(mid).entries[0].offset <= offset)
      lo = mid;
    else
      hi = mid;
  }
  const Chunk& ch = chunk_at(lo);
  uint32_t first = 0, last = ch.count;
  while (first < last) {
    uint32_t mid = first + (last - first) / 2;
    if (ch.entries[mid].offset < offset)
      first = mid + 1;
    else
      last = mid;
  }
  if (first == ch.count || ch.entries[first].offset != offset) return false;
  out = Position{lo, first};
  return true;
}

bool previous(Position p, Position& out) {
  if (p.index > 0) {
    out = Position{p.chunk, p.index - 1};
    return true;
  }
  if (p.chunk == 0) return false;
  out = Position{p.chunk - 1, chunk_at(p.chunk - 1).count - 1};
  return true;
}

bool next(Position p, Position& out) {
  if (p.index + 1 < chunk_at(p.chunk).count) {
    out = Position{p.chunk, p.index + 1};
    return true;
  }
  if (p.chunk + 1 >= arena.chunks) return false;
  out = Position{p.chunk + 1, 0};
  return true;
}

}  // namespace

void arena_init(size_t bytes) {
  arena_done();
  if (bytes >= kArenaNoOffset) raise_fault(kInsufficientMemory);
  uint32_t size = uint32_t(bytes);
  // At least the one entry that covers the whole arena.
  uint32_t capacity = size / kBytesPerEntry ? size / kBytesPerEntry : 1;
  uint32_t poolSize = 2 * (capacity / kChunkEntries) + 3;
  // One allocation for the table and the arena, so a start asks the system
  // for one mapping: the chunk order, the largest blocks and the spare list,
  // then the chunks, the first of them on the page the lists begin on; the
  // arena after them, at the same place in its page as an allocation of its
  // own would be, and last, so that running past its end leaves the block.
  size_t lists = 3 * size_t(poolSize) * sizeof(uint32_t);
  size_t table = lists + size_t(poolSize) * sizeof(Chunk);
  size_t arenaAt = (table + kPageBytes - 1) / kPageBytes * kPageBytes;
  char* block = static_cast<char*>(std::malloc(arenaAt + (size ? size : 1)));
  if (!block) raise_fault(kInsufficientMemory);
  Arena a;
  a.order = reinterpret_cast<uint32_t*>(block);
  a.largest = a.order + poolSize;
  a.spare = a.largest + poolSize;
  a.pool = reinterpret_cast<Chunk*>(block + lists);
  a.base = block + arenaAt;
  arena = a;
  arena.size = size;
  arena.capacity = capacity;
  arena.poolSize = poolSize;
  for (uint32_t i = 0; i < poolSize; ++i) arena.spare[i] = poolSize - 1 - i;
  arena.spareCount = poolSize;
  arena.order[0] = arena.spare[--arena.spareCount];
  arena.chunks = 1;
  chunk_at(0).count = 1;
  chunk_at(0).entries[0] = ArenaBlock{0, 0, size};
  arena.largest[0] = size;
  arena.count = 1;
}

void arena_done() {
  // The order list begins the one allocation.
  std::free(arena.order);
  arena = Arena();
}

void arena_open(uint32_t kilobytes) { arena_init(size_t(uint64_t(kilobytes) * 1024)); }

void arena_close() { arena_done(); }

namespace {

// The first fit for n bytes, or false; a full table fails a request that
// needs a split, and no later entry is tried. *before is the largest free
// block that the walk passed in the chosen chunk (each smaller than n).
bool first_fit(uint32_t n, Position& out, uint32_t* before) {
  for (uint32_t c = 0; c < arena.chunks; ++c) {
    if (arena.largest[c] < n) continue;
    const Chunk& ch = chunk_at(c);
    uint32_t i = 0, passed = 0;
    for (;; ++i) {
      const ArenaBlock& e = ch.entries[i];
      if (e.used) continue;
      if (e.size >= n) break;
      if (e.size > passed) passed = e.size;
    }
    if (ch.entries[i].size > n && arena.count == arena.capacity) return false;
    out = Position{c, i};
    *before = passed;
    return true;
  }
  return false;
}

// The largest free block of chunk c once the block at i is taken: the walk
// passed the free blocks before it, so only those after it are looked at.
void refresh_after(uint32_t c, uint32_t i, uint32_t before) {
  const Chunk& ch = chunk_at(c);
  uint32_t biggest = before;
  for (uint32_t k = i + 1; k < ch.count; ++k)
    if (!ch.entries[k].used && ch.entries[k].size > biggest) biggest = ch.entries[k].size;
  arena.largest[c] = biggest;
}

}  // namespace

bool arena_can_alloc(uint32_t n) {
  Position at;
  uint32_t before;
  return first_fit(n == 0 ? 1 : n, at, &before);
}

void* arena_alloc(uint32_t n) {
  if (n == 0) n = 1;  // no two blocks may share an address
  Position at;
  uint32_t before;
  if (first_fit(n, at, &before)) {
    const uint32_t c = at.chunk, i = at.index;
    ArenaBlock& block = chunk_at(c).entries[i];
    const uint32_t offset = block.offset, size = block.size;
    block.used = 1;
    block.size = n;
    bool split = size > n && insert_free(Position{c, i + 1}, ArenaBlock{0, offset + n, size - n});
    // The largest block taken: the chunk's largest is what remains of the
    // walk's, the rest of this block and the blocks after it.
    if (!split && size >= arena.largest[c]) refresh_after(c, i, before);
    return arena.base + offset;
  }
  return nullptr;
}

void arena_release(void* p) {
  Position at;
  uint32_t offset = arena_offset(p);
  // A pointer into a block, outside the arena, or to a block already free.
  if (offset == kArenaNoOffset || !find_entry(offset, at) || !entry_at(at).used)
    raise_fault(kMemoryAllocationError, "FMBUF");
  entry_at(at).used = 0;
  note_free(at.chunk, entry_at(at).size);
  Position before;
  if (previous(at, before) && !entry_at(before).used) {
    entry_at(before).size += entry_at(at).size;
    offset = entry_at(before).offset;
    note_free(before.chunk, entry_at(before).size);
    remove_free(at);
    find_entry(offset, at);
  }
  Position after;
  if (next(at, after) && !entry_at(after).used) {
    entry_at(at).size += entry_at(after).size;
    note_free(at.chunk, entry_at(at).size);
    remove_free(after);
  }
}

uint32_t arena_bigfree() {
  uint32_t biggest = 0;
  for (uint32_t c = 0; c < arena.chunks; ++c)
    if (arena.largest[c] > biggest) biggest = arena.largest[c];
  return biggest;
}

void* arena_alloc_aligned(uint32_t n, void** block) {
  constexpr uint32_t align = alignof(std::max_align_t);
  *block = n > UINT32_MAX - align ? nullptr : arena_alloc(n + align - 1);
  if (*block == nullptr) return nullptr;
  uintptr_t at = reinterpret_cast<uintptr_t>(*block);
  return reinterpret_cast<void*>((at + align - 1) / align * align);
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

bool vm_can_alloc(uint32_t count, uint32_t size) {
  uint64_t bytes = uint64_t(count) * size;
  return bytes < kVmAllocLimit && arena_can_alloc(uint32_t(bytes / kParagraph + 1) * kParagraph);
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
  for (uint32_t c = 0; c < arena.chunks; ++c) {
    if (index < chunk_at(c).count) return chunk_at(c).entries[index];
    index -= chunk_at(c).count;
  }
  return ArenaBlock{0, 0, 0};
}
