// PageCache: the index pages of every open order in one process-wide set of
// 1024-byte buffers taken from the arena.
//
// The B-tree asks for a page of an order by number; a miss reads it from the
// file and checks it. When every buffer is taken, the least recently used
// leaf of another order goes first, so the upper levels of the trees stay
// cached. Changed pages are written back when their buffer is reused and when
// the order is flushed, in ascending page order; before the first page of an
// order reaches its file the order's header is marked "being updated"
// (idx_mark_updating), so a writer that dies between pages leaves a file
// that says so.
#pragma once
#include <cstdint>

#include "data/index/index_order.h"

// One buffer. `area` 255 is a free buffer.
struct PageBuffer {
  uint8_t area;
  uint8_t order;
  uint8_t spare[2];
  int32_t page;
  uint64_t stamp;
  IndexOrder* owner;
  uint8_t bytes[kOtxBlock];
};

struct PageCache {
  int count = 0;  // 0 until first use
  PageBuffer* buffers = nullptr;
  void* block = nullptr;  // the arena block the buffers lie in
  uint64_t clock = 0;
};

// Counts of what the cache did, for tests and benchmarks.
struct PageCacheStats {
  uint64_t hits = 0;
  uint64_t misses = 0;
  uint64_t innerReads = 0;  // misses that read an inner page
  uint64_t writes = 0;      // pages written
  uint64_t fillers = 0;     // filler blocks written
};

// The page's bytes, read from the file and checked on a miss: a page above
// lastPage + count, a short read or a page that fails its check raises 59.
uint8_t* pc_get(IndexOrder& order, int32_t page);
// A buffer for a page whose bytes the caller writes whole: the page's own
// buffer when it is cached, else a taken buffer that is not read.
uint8_t* pc_new(IndexOrder& order, int32_t page);
// Marks the buffer holding these page bytes changed.
void pc_dirty(uint8_t* bytes);
// Writes the order's changed pages in ascending page order.
void pc_flush(IndexOrder& order);
// Flushes the order and frees its buffers; with `freeAll`, the cache itself
// goes once every buffer is free.
void pc_release(IndexOrder& order, bool freeAll);
// Frees the order's buffers without writing them: a change that failed
// midway leaves nothing of itself to be written.
void pc_discard(IndexOrder& order);
void pc_reset_clock();
// Forgets the buffers, whose memory went with the arena of the last run.
void pc_reset();

// The buffer count the arena allows now: its largest free block in
// paragraphs / 640, within 2-30.
int pc_buffer_count_for(uint32_t freeParagraphs);
const PageCache& pc_state();
PageCacheStats& pc_stats();
