// The build's steps: its memory, its keys, the new file put in place.
#include "data/index/index_build.h"

#include <cstring>

#include "base/arena.h"
#include "base/fault.h"
#include "base/file_table.h"
#include "data/index/build_internal.h"
#include "data/index/index_errors.h"
#include "data/index/index_file.h"
#include "data/index/page_cache.h"

namespace {

// Paragraphs left to the rest of the run while a build holds its memory.
constexpr uint32_t kReservedParagraphs = 128;

// The single build state, which the sort and the loader reach through build_state(), so one build
// at a time can be under way.
BuildState state;
IndexBuildStats stats;

uint32_t usable_paragraphs() {
  uint32_t free = arena_bigpara();
  // The test keeps the unsigned subtraction from wrapping: 100 free paragraphs give 0, 1000 give
  // 872.
  return free > kReservedParagraphs ? free - kReservedParagraphs : 0;
}

void free_block(uint8_t*& p) {
  if (p) arena_free(p);
  p = nullptr;
}

// Everything a build holds goes: tapes, memory, the unfinished file.
void release_all() {
  for (BuildTape& t : state.tapes) tape_release(t);
  sort_free_heaps();
  for (uint8_t*& p : state.tapeMemory) free_block(p);
  free_block(state.block);
  // Runs only while the pending file is still the build's own; publish_and_reopen sets the handle
  // to -1 first, so a published file is not discarded here.
  if (state.pending != -1) fh_discard(state.pending, state.pendingName);
  state = BuildState();
}

void take_pending_file(IndexOrder& order) {
  state.pending = fh_pending(order.fileName.c_str(), state.pendingName);
  if (state.pending <= 0) {
    // Marks that there is no file, so the release inside build_fail does not try to discard one.
    state.pending = -1;
    build_fail(kIdxErrCannotCreate);
  }
}

// Block 0 of the new file; `pages` more blocks follow it already.
void write_block0(IndexOrder& order) {
  uint8_t block[kOtxBlock];
  if (!otx_block0_put(block, order.header, order.keyText, order.forText)) build_fail(kIdxErrCorruptHeader);
  if (fh_seek(state.pending, 0, 0) != 0 || fh_write(state.pending, kOtxBlock, block) != kOtxBlock)
    build_fail(kIdxErrWrite);
}

// The finished file takes the index's name; the order reopens on it.
void publish_and_reopen(IndexOrder& order) {
  uint32_t err = fh_publish(state.pending, state.pendingName, order.fileName.c_str(), true);
  // The handle is given up whether or not publishing worked, and the build's memory is released
  // before any error is raised. On an error the order still has its old handle.
  state.pending = -1;
  release_all();
  if (err) idx_raise(order, kIdxErrCannotCreate);
  if (order.handle != -1) {
    // The cached pages belong to the replaced file, so they are dropped before its handle closes
    // and the new file is opened.
    pc_discard(order);
    fh_close(order.handle);
  }
  order.handle = fh_open_plain(order.fileName.c_str(), order.openMode.c_str());
  if (order.handle <= 0) {
    order.handle = -1;
    idx_raise(order, kIdxErrOpenFile);
  }
  idx_read_header(order);
}

// The header fields of the new file, before its pages are made.
void prepare_header(IndexOrder& order, bool unique) {
  uint32_t kl = order.header.keyLength;
  if (kl < uint32_t(kOtxMinKeyLength) || kl > uint32_t(kOtxMaxKeyLength)) idx_raise(order, kIdxErrKeyLength);
  order.header.keysPerPage = otx_keys_per_page(kl);
  order.header.unique = unique ? 1 : 0;
  // One page with root 0 describes an empty tree. The build without records writes these values as
  // they are; ixb_finish replaces them with the loader's results.
  order.header.pageCount = 1;
  order.header.root = 0;
}

void begin_state(IndexOrder& order, bool unique) {
  // A build that stopped earlier may still hold tapes, memory and a file; they go before the state
  // is filled again.
  if (state.active) release_all();
  if (order.handle != -1) pc_release(order, false);
  state.order = &order;
  state.unique = unique;
  state.keyLength = order.header.keyLength;
  // The key comes first and the 4-byte record number after it, so comparing whole elements sorts
  // by key and lets the record bytes settle equal keys.
  state.elementSize = state.keyLength + 4;
  state.active = true;
}

}  // namespace

BuildState& build_state() { return state; }

void build_fail(int code) {
  // Taken before release_all resets the state, since the error is raised only after everything is
  // released and still needs the order.
  IndexOrder* order = state.order;
  release_all();
  if (order) idx_raise(*order, code);
  raise_fault(code, "");
}

void sort_free_heaps() {
  // Freed through heapMemory, because sort_add swaps the heap pointers. free_block nulls each
  // pointer, so the later call from release_all finds nothing to free.
  free_block(state.heapMemory[0]);
  free_block(state.heapMemory[1]);
  state.heap[0] = state.heap[1] = nullptr;
  state.heapCount[0] = state.heapCount[1] = 0;
}

void ixb_start(IndexOrder& order, bool unique, const IndexBuildSource& source) {
  prepare_header(order, unique);
  begin_state(order, unique);
  uint32_t m = usable_paragraphs();
  // The caller is asked to give up memory only when the first measure falls short, and the arena
  // is then measured again.
  if (m < kBuildMinParagraphs && source.release_memory) {
    source.release_memory(source.context);
    m = usable_paragraphs();
  }
  if (m < kBuildMinParagraphs) build_fail(kIdxErrNoMemory);
  // Each heap gets half of what exceeds the minimum, which stays for the tapes. With m = 20001
  // that is 3600 paragraphs, or 57600 bytes, and 14-byte elements give a capacity of 4114.
  uint32_t heapParagraphs = (m - kBuildMinParagraphs) / 2;
  state.heapCapacity = uint32_t(uint64_t(heapParagraphs) * 16 / state.elementSize);
  // sort_add compares with the root of heap 0 once that heap is full, so it needs room for at
  // least one element.
  if (state.heapCapacity == 0) build_fail(kIdxErrNoMemory);
  for (int h = 0; h < 2; ++h) {
    state.heapMemory[h] = static_cast<uint8_t*>(arena_trypara(heapParagraphs));
    if (!state.heapMemory[h]) build_fail(kIdxErrNoMemory);
    state.heap[h] = state.heapMemory[h];
  }
  // Measured after the heaps are taken and shared equally by the sort tapes and the loader's
  // separator tapes.
  uint32_t perTape = usable_paragraphs() / kBuildTapes;
  for (int t = 0; t < kBuildTapes; ++t) {
    // Separators carry a child page and a record number, 8 bytes, beside the key; sort elements
    // carry only the record number.
    uint32_t element = t < kSortTapes ? state.elementSize : state.keyLength + 8;
    // tape_put spills and then copies without a further check, so a buffer must hold at least one
    // whole element.
    if (perTape * 16 < element) build_fail(kIdxErrNoMemory);
    state.tapeMemory[t] = static_cast<uint8_t*>(arena_trypara(perTape));
    if (!state.tapeMemory[t]) build_fail(kIdxErrNoMemory);
    tape_init(state.tapes[t], state.tapeMemory[t], perTape * 16, element);
  }
  // Comes after all the memory is taken, so a shortage fails before any file is made.
  take_pending_file(order);
  sort_begin();
  stats.heapElements = state.heapCapacity;
}

void ixb_add(IndexOrder& order, uint32_t record) {
  if (!state.active || state.order != &order) idx_raise(order, kIdxErrInternal);
  // Records that fail the condition are not counted in keys, which the loader uses to choose its
  // page fill.
  if (!order.hooks->eval_for(order.context, order)) return;
  IndexKey key;
  order.hooks->eval_key(order.context, order, key);
  uint8_t element[kOtxMaxKeyLength + 4];
  std::memcpy(element, key.bytes, state.keyLength);
  put_element_record(element + state.keyLength, record);
  sort_add(element);
  ++state.keys;
}

void ixb_finish(IndexOrder& order) {
  if (!state.active || state.order != &order) idx_raise(order, kIdxErrInternal);
  // Must come before the arena is measured, as it ends the last runs and frees both heaps.
  sort_end_input();
  // The loader's block, from the memory the heaps gave back.
  uint64_t freeBytes = uint64_t(arena_bigpara()) * 16;
  // Two blocks' worth stays free: room for five pages gives three. The comparison keeps the
  // unsigned subtraction from wrapping.
  uint64_t pages = freeBytes > 2 * kOtxBlock ? (freeBytes - 2 * kOtxBlock) / kOtxBlock : 0;
  if (pages < 1) build_fail(kIdxErrNoMemory);
  if (pages > kBuildBlockPages) pages = kBuildBlockPages;
  state.block = static_cast<uint8_t*>(arena_trypara(uint32_t(pages) * (kOtxBlock / 16)));
  if (!state.block) build_fail(kIdxErrNoMemory);
  stats.blockPages = uint32_t(pages);
  loader_begin(uint32_t(pages));
  // Elements reach loader_take in sorted order, which lets it find duplicates by comparing
  // neighbours. With no keys nothing is passed on, and the empty page made by loader_begin becomes
  // the root.
  sort_merge(loader_take);
  uint32_t pageCount = 0, root = 0;
  loader_finish(pageCount, root);
  order.header.pageCount = pageCount;
  order.header.root = root;
  // Block 0 is written after the pages because the page count and root are known only once
  // loader_finish returns.
  write_block0(order);
  publish_and_reopen(order);
}

void ixb_build(IndexOrder& order, bool unique, const IndexBuildSource& source) {
  if (source.recordCount == 0) {
    // An order over no records: its empty root leaf alone.
    prepare_header(order, unique);
    // This path takes no heaps or tapes; it needs only the state, for the pending file and for
    // build_fail.
    begin_state(order, unique);
    take_pending_file(order);
    uint8_t page[kOtxBlock];
    OtxPage(page, order.header.keyLength).Clear();
    int64_t at = otx_page_offset(0);
    if (fh_seek(state.pending, 0, at) != at || fh_write(state.pending, kOtxBlock, page) != kOtxBlock)
      build_fail(kIdxErrWrite);
    write_block0(order);
    publish_and_reopen(order);
    return;
  }
  ixb_start(order, unique, source);
  for (uint32_t r = 1; r <= source.recordCount; ++r) {
    source.go_record(source.context, r);
    ixb_add(order, r);
  }
  ixb_finish(order);
}

void ixb_abandon() {
  if (state.active) release_all();
}

void ixb_abandon_for(const IndexOrder& order) {
  if (state.active && state.order == &order) release_all();
}

IndexBuildStats& ixb_stats() { return stats; }
