// The value stack, its item pool, the temporary-item list and the temporary-constant area.
#include "vm/value_stack.h"

#include <cstring>

#include "base/arena.h"
#include "vm/run_error.h"
#include "vm/string_handles.h"

namespace {

// One stretch of the temporary-constant area. The entries in use are kept in offset order and
// cover all 300 bytes without a gap, so the neighbours of a block in the table are also its
// neighbours in memory; tmpconst_free relies on that to merge.
struct TempBlock {
  uint8_t used;
  uint32_t offset;
  uint32_t size;
};

// What a reset writes comes first and the temporary-constant area last, so a
// run that copies no descriptor leaves the area's memory untouched.
struct ValueStackState {
  int blockCount;
  TempBlock blocks[kTempConstBlocks];
  ValueStackCore core;
  uint8_t constArea[kTempConstBytes];
};

ValueStackState* vs = nullptr;

ValueStackState& state() {
  if (vs == nullptr) rpn_open();
  return *vs;
}

}  // namespace

ValueStackCore* rpnCore = nullptr;

// An element descriptor is a tag, a four-byte symbol id, a subscript count at byte 5 and four
// bytes per subscript: two subscripts give 6 + 8 = 14.
uint32_t descriptor_size(const uint8_t* d) {
  switch (d[0]) {
    case kTagField: return 6;
    case kTagVariable: case kTagMemvar: case kTagByRef: return 5;
    case kTagElement: return 6 + 4u * d[5];
    default: return 0;
  }
}

// No case breaks because rt_error does not return.
void rpn_error(int n) {
  switch (n) {
    case kRpnFull: rt_error(103);
    case kRpnEmpty: rt_error(104);
    case kRpnType: rt_error(106);
    case kRpnNotVariable: rt_error(107);
    case kRpnNotMemvar: rt_error(108);
    case kRpnTooLong: rt_error(109);
    case kRpnNoTempConst: rt_error(110);
    case kRpnNoBlock: rt_error(105);
    default: rt_error(kErrInternal);
  }
}

void rpn_open() {
  vs = static_cast<ValueStackState*>(vm_alloc(1, sizeof(ValueStackState)));
  if (vs == nullptr) rt_error(kErrNoMemory);
  rpnCore = &vs->core;
  // Only now, with `vs` set: rpn_reset goes through state(), which would otherwise call rpn_open
  // again.
  rpn_reset();
}

// Only forgets the pointers, as the memory is the arena's. The next access through state() or
// rpn_core() opens a new stack.
void rpn_close() {
  vs = nullptr;
  rpnCore = nullptr;
}

// Marks items free without releasing them, so string handles they own are not given back here.
void rpn_reset() {
  ValueStackState& st = state();
  ValueStackCore& s = st.core;
  s.freeCount = 0;
  for (int i = kStackItems - 1; i >= 0; --i) {
    s.pool[i].tag = kTagStackItem;
    s.pool[i].kind = kItemFree;
    s.freeItems[s.freeCount++] = &s.pool[i];
  }
  s.height = 0;
  s.tempCount = 0;
  st.blocks[0] = {0, 0, kTempConstBytes};
  st.blockCount = 1;
  s.tmpconstEmpty = true;
}

// Does not change the kind or the owned flag, so a caller must mark the item free or overwrite it
// before it can be released again; item_free does so through item_give_back.
void item_release(StackItem* item) {
  if ((item->kind == kItemText || item->kind == kItemBinary) && item->text.owned) {
    str_free(item->text.handle);
  } else if (item->kind == kItemReference && item->ref.temporary) {
    item->ref.temporary = 0;
    tmpconst_free(int32_t(item->ref.descriptor - state().constArea));
  }
}

int tmpitem_count() { return rpn_core().tempCount; }

StackItem* tmpitem_at(int index) {
  ValueStackCore& s = rpn_core();
  return index >= 0 && index < s.tempCount ? s.temps[index] : nullptr;
}

// The first free block that is large enough decides. On an empty area a request for 14 returns
// offset 0 and leaves a used block of 14 bytes and a free one of 286 at offset 14.
int32_t tmpconst_alloc(uint32_t length) {
  ValueStackState& s = state();
  for (int i = 0; i < s.blockCount; ++i) {
    TempBlock& b = s.blocks[i];
    if (b.used || b.size < length) continue;
    // An exact fit needs no new entry, so it succeeds even with the block table full.
    if (b.size == length) {
      b.used = 1;
      s.core.tmpconstEmpty = false;
      return int32_t(b.offset);
    }
    if (s.blockCount >= kTempConstBlocks) return -1;
    std::memmove(&s.blocks[i + 2], &s.blocks[i + 1], sizeof(TempBlock) * size_t(s.blockCount - i - 1));
    // The remainder is computed from the old size, so this must come before `b.size` is cut to the
    // request.
    s.blocks[i + 1] = {0, b.offset + length, b.size - length};
    b.size = length;
    b.used = 1;
    ++s.blockCount;
    s.core.tmpconstEmpty = false;
    return int32_t(b.offset);
  }
  return -1;
}

// Must follow the same choice as tmpconst_alloc: the first large enough block fits exactly, or a
// table entry is left for the split.
bool tmpconst_fits_scan(uint32_t length) {
  const ValueStackState& s = state();
  for (int i = 0; i < s.blockCount; ++i) {
    const TempBlock& b = s.blocks[i];
    if (b.used || b.size < length) continue;
    return b.size == length || s.blockCount < kTempConstBlocks;
  }
  return false;
}

void tmpconst_free(int32_t offset) {
  ValueStackState& s = state();
  int i = 0;
  while (i < s.blockCount && (int32_t(s.blocks[i].offset) != offset || !s.blocks[i].used)) ++i;
  if (i == s.blockCount) rpn_error(kRpnNoBlock);
  s.blocks[i].used = 0;
  auto merge_next = [&s](int at) {
    s.blocks[at].size += s.blocks[at + 1].size;
    std::memmove(&s.blocks[at + 1], &s.blocks[at + 2], sizeof(TempBlock) * size_t(s.blockCount - at - 2));
    --s.blockCount;
  };
  // The following block is merged first, so that `i` still names the freed block for the second
  // test. With free 0-4, used 5-18 and free 19-299, freeing offset 5 gives 295 bytes at 5, then
  // 300 at 0.
  if (i + 1 < s.blockCount && !s.blocks[i + 1].used) merge_next(i);
  if (i > 0 && !s.blocks[i - 1].used) merge_next(i - 1);
  // tmpconst_fits answers from this flag without a scan, so every change of the blocks has to keep
  // it right.
  s.core.tmpconstEmpty = s.blockCount == 1 && !s.blocks[0].used;
}

uint8_t* tmpconst_base() { return state().constArea; }

int tmpconst_blockcount() { return state().blockCount; }

// The index is not checked; it must be below tmpconst_blockcount().
void tmpconst_block(int i, uint8_t* used, uint32_t* offset, uint32_t* size) {
  const TempBlock& b = state().blocks[i];
  *used = b.used;
  *offset = b.offset;
  *size = b.size;
}

// Exchanges the pointers, not the contents, so a pointer to either item still finds the same
// value.
void rpn_swap() {
  ValueStackCore& s = rpn_core();
  if (s.height < 2) rpn_error(kRpnEmpty);
  StackItem* top = s.stack[s.height - 1];
  s.stack[s.height - 1] = s.stack[s.height - 2];
  s.stack[s.height - 2] = top;
}

void rpn_topown() {
  StackItem* item = rpn_top();
  if (item->kind == kItemText && !item->text.owned) {
    uint32_t n = item->text.length;
    // An empty text has no characters to keep, so it stays unowned and takes no string handle.
    if (n == 0) return;
    StrBuffer b = str_alloc(n);
    std::memcpy(b.buffer, item->text.chars, n);
    // The leading 1 marks the text as owned, which makes item_release free the new handle.
    item->text = {1, n, b.handle, b.capacity, b.buffer};
  } else if (item->kind == kItemReference && !item->ref.temporary) {
    uint32_t size = descriptor_size(item->ref.descriptor);
    if (size == 0) rpn_error(kRpnType);
    int32_t at = tmpconst_alloc(size);
    if (at < 0) rpn_error(kRpnNoTempConst);
    std::memcpy(tmpconst_base() + at, item->ref.descriptor, size);
    item->ref.descriptor = tmpconst_base() + at;
    item->ref.temporary = 1;
  }
}

// Nothing is copied: the characters stay in the value and last no longer than it does. A counted
// text has a one-byte length, so at most 255 characters. On false the outputs are left untouched.
bool value_text(const uint8_t* value, const char** chars, uint32_t* length) {
  if (value == nullptr) return false;
  switch (value[0]) {
    case kTagText:
      *chars = reinterpret_cast<const char*>(value + 1);
      *length = uint32_t(std::strlen(*chars));
      return true;
    case kTagCounted:
      *chars = reinterpret_cast<const char*>(value + 2);
      *length = value[1];
      return true;
    case kTagStackItem: {
      const StackItem* item = as_stack_item(value);
      if (item->kind != kItemText) return false;
      *chars = item->text.chars;
      *length = item->text.length;
      return true;
    }
    default:
      return false;
  }
}
