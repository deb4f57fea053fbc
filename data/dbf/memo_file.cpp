// Memo files: the DBT header, loading a memo for the current record, and writing it back in place or appended.
//
// Nothing in the file is trusted: a block number past the file, a memo
// without its closing 0x1A and a next-free number that would write over
// memos the file already holds are errors (78), never an overrun or an
// overwrite.
#include "data/dbf/memo_file.h"

#include <cstring>
#include <new>

#include "base/file_table.h"
#include "compiler/core/le_bytes.h"
#include "data/areas/area_table.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/number_field.h"
#include "data/dbf/table_locks.h"
#include "vm/number_read.h"
#include "vm/run_error.h"
#include "vm/string_handles.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

LastMemo lastMemo = {nullptr, 0};

static_assert(alignof(MemoNode) <= 16, "text buffers start on 16-byte boundaries");

// The first block of a memo field, -1 for a number no block can have.
int64_t first_block(const AreaField& f) {
  double b = number_read(f.data, f.length, '.');
  if (!(b >= 0) || b > 9999999999.0 || b != double(int64_t(b))) return -1;
  return int64_t(b);
}

bool in_record(const WorkArea* a, const char* p) {
  return p >= a->record && p < a->record + a->header.recordLength;
}

void load_text(MemoNode* node) {
  ValueRegister& r = value_reg();
  r.type = kTagText;
  r.data = node->text();
  r.length = int32_t(node->length);
  r.currentCell = nullptr;
  reg_numbers(0);
}

// Where the memo ends: its text length and the blocks read, by reading
// block after block from `offset` until one holds 0x1A; the first block
// stays in `first`. False when the file ends first.
bool memo_extent(int handle, int64_t offset, char* first, uint32_t* length, uint32_t* blocks) {
  char other[kMemoBlockSize];
  if (fh_seek(handle, 0, offset) != offset) return false;
  uint64_t text = 0;
  for (uint32_t n = 1;; ++n) {
    char* block = n == 1 ? first : other;
    uint32_t got = fh_read(handle, kMemoBlockSize, block);
    const void* end = std::memchr(block, kMemoEnd, got);
    if (end != nullptr) text += uint64_t(static_cast<const char*>(end) - block);
    // A text the 32-bit lengths cannot hold is no memo of this engine.
    if (text > UINT32_MAX - kMemoBlockSize - sizeof(MemoNode)) return false;
    if (end != nullptr) {
      *length = uint32_t(text);
      *blocks = n;
      return true;
    }
    if (got < kMemoBlockSize) return false;
    text += kMemoBlockSize;
  }
}

// Writes `count` zero bytes at the file's position.
bool write_zeros(int handle, uint64_t count) {
  static const char zeros[kMemoBlockSize] = {};
  while (count > 0) {
    uint32_t n = count < kMemoBlockSize ? uint32_t(count) : kMemoBlockSize;
    if (fh_write(handle, n, zeros) != n) return false;
    count -= n;
  }
  return true;
}

bool write_at(int handle, int64_t offset, const void* bytes, uint32_t n) {
  return fh_seek(handle, 0, offset) == offset && fh_write(handle, n, bytes) == n;
}

}  // namespace

LastMemo& last_memo() { return lastMemo; }

void memo_forget() { lastMemo = {nullptr, 0}; }

void dbt_header_read(const uint8_t* b, DbtHeader& h) { h.nextFree = le_get32(b); }

void dbt_header_write(const DbtHeader& h, uint8_t* b) { le_put32(b, h.nextFree); }

void dbt_empty_file(uint8_t bytes[kMemoEmptyFileSize]) {
  std::memset(bytes, 0, kMemoEmptyFileSize);
  dbt_header_write({1}, bytes);
  bytes[kMemoBlockSize] = kMemoEnd;
}

bool memo_header_valid(int handle) {
  uint8_t bytes[4];
  if (fh_seek(handle, 0, 0) != 0 || fh_read(handle, sizeof bytes, bytes) != sizeof bytes) return false;
  DbtHeader h;
  dbt_header_read(bytes, h);
  return h.nextFree != 0;
}

void memo_read(WorkArea* a, AreaField& f) {
  if (a->memoLoaded && !in_record(a, f.data)) {
    MemoNode* node = reinterpret_cast<MemoNode*>(f.data);
    lastMemo = {node, a->area};
    load_text(node);
    return;
  }
  int64_t b = first_block(f);
  if (b < 0) area_error(kErrMemoCorrupt, a->area);
  uint32_t length = 0, blocks = 1;
  int64_t offset = b * int64_t(kMemoBlockSize);
  char first[kMemoBlockSize];
  if (b > 0 && !memo_extent(a->memoHandle, offset, first, &length, &blocks)) area_error(kErrMemoCorrupt, a->area);
  StrBuffer buffer = str_alloc(uint32_t(sizeof(MemoNode)) + length);
  MemoNode* node = new (buffer.buffer) MemoNode();
  node->handle = buffer.handle;
  node->length = length;
  node->capacity = blocks * kMemoBlockSize;
  node->offset = b > 0 ? offset : 0;
  node->fieldData = f.data;
  node->fieldLength = f.length;
  if (blocks == 1) {
    std::memcpy(node->text(), first, length);
  } else {
    // A longer text is read again in one piece.
    bool whole = fh_seek(a->memoHandle, 0, offset) == offset && fh_read(a->memoHandle, length, node->text()) == length;
    if (!whole) {
      str_free(node->handle);
      area_error(kErrMemoCorrupt, a->area);
    }
  }
  f.data = reinterpret_cast<char*>(node);
  a->memoLoaded = 1;
  lastMemo = {node, a->area};
  load_text(node);
}

void memo_write(const char* text, uint32_t n) {
  MemoNode* p = lastMemo.node;
  WorkArea* a = area_at(lastMemo.area);
  if (p == nullptr || a == nullptr) return;
  if (p->length != 0 && n < p->capacity) {
    // The text and its 0x1A fit the blocks the memo has: rewritten there,
    // the rest of its blocks zero.
    const char end = char(kMemoEnd);
    bool done = write_at(a->memoHandle, p->offset, text, n) && fh_write(a->memoHandle, 1, &end) == 1 &&
                write_zeros(a->memoHandle, p->capacity - n - 1);
    if (!done) rt_error(kErrWrite);
  } else if (n > 0) {
    memo_append(a, text, n, p->fieldData, p->fieldLength);
  }
  memo_release(a);
}

void memo_append(WorkArea* a, const char* text, uint32_t n, char* fieldBytes, uint8_t fieldLength) {
  // From the read of the next free block to its new number, no other
  // process appends: two memos never take the same blocks.
  MemoLock appending(a);
  uint8_t bytes[4];
  if (fh_seek(a->memoHandle, 0, 0) != 0 || fh_read(a->memoHandle, sizeof bytes, bytes) != sizeof bytes)
    area_error(kErrMemoCorrupt, a->area);
  DbtHeader h;
  dbt_header_read(bytes, h);
  int64_t size = fh_seek(a->memoHandle, 2, 0);
  int64_t start = int64_t(h.nextFree) * kMemoBlockSize;
  // The file may end in the one 0x1A behind its last block; any other byte
  // at or past the next free block belongs to a memo already written.
  if (h.nextFree == 0 || size < 0 || start < size - 1) area_error(kErrMemoCorrupt, a->area);
  uint64_t blocks = (uint64_t(n) + 1 + kMemoBlockSize - 1) / kMemoBlockSize;
  if (uint64_t(h.nextFree) + blocks > UINT32_MAX) rt_error(kErrWrite);
  // The text, its 0x1A, zeros to the end of its last block, and the file's
  // end mark behind that block.
  char tail[kMemoBlockSize + 1] = {};
  uint32_t zeros = uint32_t(blocks * kMemoBlockSize - n - 1);
  tail[0] = char(kMemoEnd);
  tail[zeros + 1] = char(kMemoEnd);
  // The blocks are taken before they are written: a writer killed midway
  // leaves blocks no record points at, never text past the next free
  // block, which the next append would take for another memo. The record
  // points at the memo only once it is whole.
  DbtHeader next = {uint32_t(h.nextFree + blocks)};
  dbt_header_write(next, bytes);
  bool done = write_at(a->memoHandle, 0, bytes, sizeof bytes) && write_at(a->memoHandle, start, text, n) &&
              fh_write(a->memoHandle, zeros + 2, tail) == zeros + 2;
  if (!done) rt_error(kErrWrite);
  num_to_field_integer(fieldLength, 0, fieldBytes, h.nextFree);
}

void memo_release(WorkArea* a) {
  if (!a->memoLoaded) return;
  for (int32_t i = 0; i < a->fieldCount; ++i) {
    AreaField& f = a->fields[i];
    if (f.type != 'M' || in_record(a, f.data)) continue;
    MemoNode* node = reinterpret_cast<MemoNode*>(f.data);
    f.data = node->fieldData;
    f.length = node->fieldLength;
    if (lastMemo.node == node) memo_forget();
    str_free(node->handle);
  }
  a->memoLoaded = 0;
}
