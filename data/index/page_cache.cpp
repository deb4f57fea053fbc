// The index page buffers: lookup, victim choice, write-back and flushing.
#include "data/index/page_cache.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/file_table.h"
#include "compiler/core/index_sort.h"
#include "data/index/index_errors.h"
#include "data/index/index_file.h"

namespace {

// Keeps index pages of all orders in one array of buffers and decides which page gives way when it
// is full. pc_get and pc_new look for the page first and otherwise claim a buffer through
// take_buffer, which writes out a changed victim. Callers edit the returned bytes directly and
// then call pc_dirty, which sets byte 2 of the page; write_page clears it again on reuse or flush.
// A returned pointer holds good only while its buffer keeps that page, so a later request may
// invalidate it.
constexpr uint8_t kFreeArea = 255;
constexpr uint32_t kParagraphsPerBuffer = 640;
constexpr int kFewestBuffers = 2;
constexpr int kMostBuffers = 30;

PageCache cache;
PageCacheStats stats;

// The pointer must be the start of the page, as pc_get and pc_new return it.
PageBuffer* buffer_of(uint8_t* bytes) {
  return reinterpret_cast<PageBuffer*>(bytes - offsetof(PageBuffer, bytes));
}

bool is_free(const PageBuffer& b) { return b.area == kFreeArea; }

void set_free(PageBuffer& b) {
  b.area = kFreeArea;
  b.owner = nullptr;
  b.page = -1;
}

// Orders are told apart by address, so an IndexOrder must not move while it has buffers.
bool owned_by(const PageBuffer& b, const IndexOrder& order) { return !is_free(b) && b.owner == &order; }

// First use: as many buffers as the arena's largest free block allows.
void open_cache(const IndexOrder& order) {
  // The size is settled once and stays until the cache is released or reset.
  if (cache.count) return;
  int n = pc_buffer_count_for(arena_bigpara());
  uint32_t bytes = uint32_t(n) * uint32_t(sizeof(PageBuffer));
  void* memory = arena_alloc_aligned(bytes, &cache.block);
  if (!memory) idx_raise(order, kIdxErrNoMemory);
  cache.buffers = static_cast<PageBuffer*>(memory);
  cache.count = n;
  for (int i = 0; i < n; ++i) set_free(cache.buffers[i]);
}

PageBuffer* find(const IndexOrder& order, int32_t page) {
  for (int i = 0; i < cache.count; ++i) {
    PageBuffer& b = cache.buffers[i];
    if (owned_by(b, order) && b.page == page) return &b;
  }
  return nullptr;
}

// The first child field lies before the first key, whatever the key length.
bool is_leaf(PageBuffer& b) { return OtxPage(b.bytes, 0).IsLeaf(); }

void write_at(IndexOrder& order, int64_t offset, const uint8_t* bytes, uint32_t n) {
  if (fh_seek(order.handle, 0, offset) != offset || fh_write(order.handle, n, bytes) != n)
    idx_raise(order, kIdxErrWrite);
}

// Writes a changed page, with filler blocks first for any pages between the
// file's last page and it.
void write_page(PageBuffer& b) {
  // The victim may belong to another order than the one asking, so the file comes from the buffer.
  IndexOrder& order = *b.owner;
  idx_mark_updating(order);
  // With lastPage 4 and page 7 the gap is 2: pages 5 and 6 are written as zeros.
  if (b.page > order.lastPage + 1) {
    int64_t gap = int64_t(b.page) - order.lastPage - 1;
    std::vector<uint8_t> filler(size_t(gap) * kOtxBlock, 0);
    write_at(order, otx_page_offset(order.lastPage + 1), filler.data(), uint32_t(filler.size()));
    stats.fillers += uint64_t(gap);
  }
  // Cleared before writing, so the stored page carries a zero here.
  b.bytes[2] = 0;
  write_at(order, otx_page_offset(b.page), b.bytes, kOtxBlock);
  ++stats.writes;
  if (b.page > order.lastPage) order.lastPage = b.page;
}

// A buffer for a page of `order`: a free one, else the least recently used
// leaf (unless the order itself holds fewer than two leaves), else the least
// recently used buffer of all; a changed victim is written first.
PageBuffer& take_buffer(IndexOrder& order, int32_t page) {
  open_cache(order);
  PageBuffer* chosen = nullptr;
  for (int i = 0; i < cache.count && !chosen; ++i)
    if (is_free(cache.buffers[i])) chosen = &cache.buffers[i];
  if (!chosen) {
    PageBuffer* oldestLeaf = nullptr;
    PageBuffer* oldest = nullptr;
    int ownLeaves = 0;
    for (int i = 0; i < cache.count; ++i) {
      PageBuffer& b = cache.buffers[i];
      if (!oldest || b.stamp < oldest->stamp) oldest = &b;
      if (is_leaf(b)) {
        if (!oldestLeaf || b.stamp < oldestLeaf->stamp) oldestLeaf = &b;
        if (b.owner == &order) ++ownLeaves;
      }
    }
    // If the order has leaves stamped 7 and 9 and an inner page stamped 3, leaf 7 goes when it is
    // the oldest leaf. With only one leaf of its own, the oldest buffer goes, even an inner page.
    chosen = (oldestLeaf && ownLeaves >= 2) ? oldestLeaf : oldest;
    // This must come before the fields below change, since write_page finds the file and offset
    // through them.
    if (chosen->bytes[2]) write_page(*chosen);
  }
  chosen->area = order.area;
  chosen->order = order.slot;
  chosen->page = page;
  chosen->owner = &order;
  chosen->stamp = cache.clock++;
  return *chosen;
}

// The dirty buffers of one order, sorted by page number.
struct DirtyList {
  std::vector<PageBuffer*> items;
  int32_t pivot = 0;
};

int compare_dirty(void* context, int32_t i) {
  auto* list = static_cast<DirtyList*>(context);
  int32_t p = list->items[size_t(i)]->page;
  return p < list->pivot ? -1 : p > list->pivot ? 1 : 0;
}

void swap_dirty(void* context, int32_t i, int32_t j) {
  auto* list = static_cast<DirtyList*>(context);
  std::swap(list->items[size_t(i)], list->items[size_t(j)]);
}

// Keeps the page number, not the position, because a swap may move the pivot item.
void pivot_dirty(void* context, int32_t i) {
  auto* list = static_cast<DirtyList*>(context);
  list->pivot = list->items[size_t(i)]->page;
}

}  // namespace

int pc_buffer_count_for(uint32_t freeParagraphs) {
  // 6400 paragraphs give 10 buffers, 1000 give 1, raised to 2, and 100000 give 156, cut to 30.
  uint32_t n = freeParagraphs / kParagraphsPerBuffer;
  if (n < uint32_t(kFewestBuffers)) return kFewestBuffers;
  if (n > uint32_t(kMostBuffers)) return kMostBuffers;
  return int(n);
}

uint8_t* pc_get(IndexOrder& order, int32_t page) {
  if (PageBuffer* hit = find(order, page)) {
    ++stats.hits;
    hit->stamp = cache.clock++;
    return hit->bytes;
  }
  ++stats.misses;
  ++cache.clock;
  // Opened before the range test, which needs the real buffer count. With lastPage 9 and 10
  // buffers, page 19 passes and 20 is refused before any buffer is given up.
  open_cache(order);
  if (page < 0 || int64_t(page) > int64_t(order.lastPage) + cache.count) idx_raise(order, kIdxErrRead);
  PageBuffer& b = take_buffer(order, page);
  int64_t at = otx_page_offset(page);
  if (fh_seek(order.handle, 0, at) != at || fh_read(order.handle, kOtxBlock, b.bytes) != kOtxBlock ||
      otx_page_check(b.bytes, order.header) != 0) {
    // The buffer already bears this page's number; left so, the next lookup would return the bad
    // bytes as a hit.
    set_free(b);
    idx_raise(order, kIdxErrRead);
  }
  // The byte read from the file may be set, but a page just read counts as unchanged.
  b.bytes[2] = 0;
  if (!is_leaf(b)) ++stats.innerReads;
  return b.bytes;
}

uint8_t* pc_new(IndexOrder& order, int32_t page) {
  if (PageBuffer* hit = find(order, page)) {
    hit->stamp = cache.clock++;
    return hit->bytes;
  }
  // The buffer still holds old bytes. Call pc_dirty after filling it, because OtxPage::Clear
  // zeroes the mark as well.
  return take_buffer(order, page).bytes;
}

void pc_dirty(uint8_t* bytes) { buffer_of(bytes)->bytes[2] = 1; }

void pc_flush(IndexOrder& order) {
  DirtyList list;
  for (int i = 0; i < cache.count; ++i) {
    PageBuffer& b = cache.buffers[i];
    if (owned_by(b, order) && b.bytes[2]) list.items.push_back(&b);
  }
  if (list.items.empty()) return;
  sort_idx(int32_t(list.items.size()), compare_dirty, swap_dirty, pivot_dirty, &list);
  // Ascending order lets appended pages extend the file one by one: after page 4, pages 5 and 6
  // need no filler.
  for (PageBuffer* b : list.items) write_page(*b);
}

void pc_release(IndexOrder& order, bool freeAll) {
  // The flush must come first, as pc_discard drops changes unwritten.
  pc_flush(order);
  pc_discard(order);
  if (!freeAll || !cache.count) return;
  // The memory is shared, so one page held by another order keeps it all.
  for (int i = 0; i < cache.count; ++i)
    if (!is_free(cache.buffers[i])) return;
  arena_free(cache.block);
  cache.buffers = nullptr;
  cache.block = nullptr;
  // A zero count makes the next use allocate again, sized by the arena's space at that time.
  cache.count = 0;
}

void pc_discard(IndexOrder& order) {
  for (int i = 0; i < cache.count; ++i)
    if (owned_by(cache.buffers[i], order)) set_free(cache.buffers[i]);
}

void pc_reset_clock() { cache.clock = 0; }

// The block is not given back to the arena, and the statistics carry on.
void pc_reset() { cache = PageCache{}; }

const PageCache& pc_state() { return cache; }

PageCacheStats& pc_stats() { return stats; }
