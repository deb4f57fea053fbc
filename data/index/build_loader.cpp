// The bottom-up loader: leaves from the sorted keys, then each level above
// from the separators of the level below, in file order from page 0.
#include <cstring>

#include "base/file_table.h"
#include "data/index/build_internal.h"
#include "data/index/index_errors.h"

namespace {


// Separator tape elements: child page (4 bytes, little-endian), record
// number (4), key.
struct Loader {
  uint32_t blockPages = 0;
  uint32_t blockFirst = 0;  // page number of the block's first page
  uint32_t used = 0;        // pages made in the block
  uint32_t nextPage = 0;
  uint64_t index = 0;       // keys taken so far
  uint32_t limit = 0;
  OtxPage page{nullptr, 0};
  int32_t pageNumber = -1;
  int out = 8;              // the separator tape being written
  bool havePrevious = false;
  uint8_t previous[kOtxMaxKeyLength];
};

Loader L;

BuildState& S() { return build_state(); }

void write_block() {
  if (!L.used) return;
  uint32_t bytes = L.used * kOtxBlock;
  int64_t at = otx_page_offset(L.blockFirst);
  int handle = S().pending;
  if (fh_seek(handle, 0, at) != at || fh_write(handle, bytes, S().block) != bytes) build_fail(kIdxErrWrite);
  L.blockFirst += L.used;
  L.used = 0;
}

// A new empty page at the end of the block, which is written out first when full.
void new_page() {
  if (L.used == L.blockPages) write_block();
  L.page = OtxPage(S().block + size_t(L.used) * kOtxBlock, S().keyLength);
  L.page.Clear();
  L.pageNumber = int32_t(L.nextPage++);
  ++L.used;
}

// Half the count when it fills between one and two pages, so two pages share it.
uint32_t fill_limit(uint64_t count) {
  uint32_t k = S().order->header.keysPerPage;
  return (count > k && count <= 2 * uint64_t(k)) ? uint32_t(count / 2) : k;
}

void put_separator(int32_t page, uint32_t record, const uint8_t* key) {
  uint8_t e[kOtxMaxKeyLength + 8];
  le_put32(e, uint32_t(page));
  le_put32(e + 4, record);
  std::memcpy(e + 8, key, S().keyLength);
  tape_put(S().tapes[L.out], e);
}

}  // namespace

void loader_begin(uint32_t blockPages) {
  L = Loader();
  L.blockPages = blockPages;
  L.limit = fill_limit(S().keys);
  tape_clear(S().tapes[8]);
  tape_clear(S().tapes[9]);
  new_page();
}

void loader_take(const uint8_t* e) {
  BuildState& s = S();
  const uint8_t* key = e;
  uint32_t record = element_record(e + s.keyLength);
  if (s.unique && L.havePrevious && std::memcmp(L.previous, key, s.keyLength) == 0)
    build_fail(kIdxErrUnique);
  std::memcpy(L.previous, key, s.keyLength);
  L.havePrevious = true;
  uint32_t n = L.page.Count();
  uint64_t remaining = s.keys - L.index++;
  uint32_t room = L.limit - n;
  if (n == L.limit || (2 * n > L.limit && remaining > room && remaining <= L.limit)) {
    put_separator(L.pageNumber, record, key);
    new_page();
    return;
  }
  L.page.AppendOne(kOtxNoChild, int32_t(record), key);
}

void loader_finish(uint32_t& pageCount, uint32_t& root) {
  BuildState& s = S();
  int32_t lastBelow = L.pageNumber;
  for (;;) {
    BuildTape& seps = s.tapes[L.out];
    if (!seps.written) break;
    tape_rewind(seps);
    L.out = L.out == 8 ? 9 : 8;
    tape_clear(s.tapes[L.out]);
    uint32_t limit = fill_limit(seps.written);
    new_page();
    while (const uint8_t* e = tape_next(seps)) {
      int32_t child = int32_t(le_get32(e));
      if (L.page.Count() == limit) {
        L.page.SetChild(limit, child);
        put_separator(L.pageNumber, le_get32(e + 4), e + 8);
        new_page();
        continue;
      }
      L.page.AppendOne(child, int32_t(le_get32(e + 4)), e + 8);
    }
    L.page.SetChild(L.page.Count(), lastBelow);
    lastBelow = L.pageNumber;
    tape_clear(seps);
  }
  write_block();
  pageCount = L.nextPage;
  root = uint32_t(lastBelow);
}
