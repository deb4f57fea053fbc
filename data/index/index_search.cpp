// Descents through the B-tree and the steps between its keys.
#include "data/index/index_search.h"

#include <cstring>

#include "data/index/index_errors.h"
#include "data/index/index_file.h"
#include "data/index/page_cache.h"

namespace {

// What a descent looks for: the first entry whose first `length` key bytes
// are not below `key` and, when `record` is not 0, equal ones with a record
// number below it passed.
struct Probe {
  const uint8_t* key;
  uint32_t length;
  uint32_t record;
};

OtxPage page_at(IndexOrder& order, int32_t page) { return OtxPage(idx_page(order, page), order.header.keyLength); }

uint32_t lower_bound(const OtxPage& p, const Probe& q) {
  uint32_t lo = 0, hi = p.Count();
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    int c = std::memcmp(p.Key(mid), q.key, q.length);
    if (c < 0 || (c == 0 && q.record && uint32_t(p.Record(mid)) < q.record))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// From a step past its page's last entry, up to the first ancestor whose
// followed child has an entry after it. False (the path empty) when none.
bool settle_forward(IndexOrder& order) {
  while (!order.path.empty()) {
    IndexPathStep& s = order.path.back();
    if (s.offset < page_at(order, s.page).Count()) return true;
    order.path.pop_back();
  }
  return false;
}

// From a step, back to the entry before it: in its own page when it is not
// the first, else the first ancestor whose followed child has an entry
// before it. False (the path empty) when none.
bool climb_backward(IndexOrder& order) {
  while (!order.path.empty()) {
    IndexPathStep& s = order.path.back();
    if (s.offset > 0) {
      uint32_t n = page_at(order, s.page).Count();
      s.offset = (s.offset > n ? n : s.offset) - 1;
      if (n) return true;
    }
    order.path.pop_back();
  }
  return false;
}

// Down the first children from `page` to a leaf, then to the first entry.
bool descend_first(IndexOrder& order, int32_t page) {
  for (;;) {
    OtxPage p = page_at(order, page);
    idx_push(order, page, 0);
    if (p.IsLeaf()) break;
    page = p.Child(0);
  }
  return settle_forward(order);
}

// Down the right-most children from `page` to a leaf, then to the last entry.
bool descend_last(IndexOrder& order, int32_t page) {
  for (;;) {
    OtxPage p = page_at(order, page);
    idx_push(order, page, p.Count());
    if (p.IsLeaf()) break;
    page = p.Child(p.Count());
  }
  return climb_backward(order);
}

// From the root to the first entry not below the probe. False (the path
// empty) when every key is below it.
bool descend_lower(IndexOrder& order, const Probe& q) {
  order.path.clear();
  int32_t page = int32_t(order.header.root);
  for (;;) {
    OtxPage p = page_at(order, page);
    uint32_t i = lower_bound(p, q);
    idx_push(order, page, i);
    if (q.record && i < p.Count() && std::memcmp(p.Key(i), q.key, q.length) == 0 &&
        uint32_t(p.Record(i)) == q.record)
      return true;
    if (p.IsLeaf()) break;
    page = p.Child(i);
  }
  return settle_forward(order);
}

bool positioned(IndexOrder& order) {
  if (order.path.empty()) return false;
  const IndexPathStep& s = order.path.back();
  return s.offset < page_at(order, s.page).Count();
}

// Runs `body` inside the order's bracket.
template <typename Body>
auto bracketed(IndexOrder& order, bool resync, Body body) {
  idx_begin(order, resync);
  auto result = body();
  idx_end(order);
  return result;
}

}  // namespace

uint8_t* idx_page(IndexOrder& order, int32_t page) { return pc_get(order, page); }

void idx_push(IndexOrder& order, int32_t page, uint32_t offset) {
  if (order.path.size() >= order.header.pageCount) idx_raise(order, kIdxErrRead);
  order.path.push_back({page, offset});
}

int idx_compare_entry(const uint8_t* entryKey, int32_t entryRecord, const uint8_t* key, uint32_t keyLength,
                      uint32_t record) {
  int c = std::memcmp(entryKey, key, keyLength);
  if (c) return c < 0 ? -1 : 1;
  uint32_t r = uint32_t(entryRecord);
  return r < record ? -1 : r > record ? 1 : 0;
}

uint32_t idx_current_record(IndexOrder& order) {
  if (!positioned(order)) return 0;
  const IndexPathStep& s = order.path.back();
  return uint32_t(page_at(order, s.page).Record(s.offset));
}

const uint8_t* idx_current_key(IndexOrder& order) {
  if (!positioned(order)) return nullptr;
  const IndexPathStep& s = order.path.back();
  return page_at(order, s.page).Key(s.offset);
}

bool idx_position_holds(IndexOrder& order, uint32_t record) {
  return positioned(order) && idx_current_record(order) == record;
}

uint32_t idx_seek(IndexOrder& order, const uint8_t* key, uint32_t length, int* result) {
  return bracketed(order, false, [&] {
    uint32_t kl = order.header.keyLength;
    if (length > kl) length = kl;
    uint8_t padded[kOtxMaxKeyLength];
    std::memcpy(padded, key, length);
    std::memset(padded + length, ' ', kl - length);
    bool at = descend_lower(order, {key, length, 0});
    // A key that begins with the sought text but orders before its
    // blank-padded form (a byte below the blank follows): the padded key,
    // when present, is the one found.
    if (at && length < kl) {
      const uint8_t* k = idx_current_key(order);
      if (std::memcmp(k, padded, kl) < 0) {
        if (!descend_lower(order, {padded, kl, 0}) || std::memcmp(idx_current_key(order), padded, kl) != 0)
          at = descend_lower(order, {key, length, 0});
      }
    }
    int r = !at ? kIndexEnd : std::memcmp(idx_current_key(order), padded, kl) == 0 ? kIndexFound : kIndexGreater;
    if (result) *result = r;
    return at ? idx_current_record(order) : 0u;
  });
}

uint32_t idx_top(IndexOrder& order) {
  return bracketed(order, false, [&] {
    order.path.clear();
    return descend_first(order, int32_t(order.header.root)) ? idx_current_record(order) : 0u;
  });
}

uint32_t idx_bottom(IndexOrder& order) {
  return bracketed(order, false, [&] {
    order.path.clear();
    return descend_last(order, int32_t(order.header.root)) ? idx_current_record(order) : 0u;
  });
}

uint32_t idx_skip(IndexOrder& order, int direction) {
  return bracketed(order, true, [&] {
    if (order.path.empty()) order.hooks->sync(order.context, order);
    if (!positioned(order)) return 0u;
    order.savedPath = order.path;
    IndexPathStep& s = order.path.back();
    OtxPage p = page_at(order, s.page);
    bool moved;
    if (direction == 1) {
      ++s.offset;
      moved = p.IsLeaf() ? settle_forward(order) : descend_first(order, p.Child(s.offset));
    } else {
      moved = p.IsLeaf() ? climb_backward(order) : descend_last(order, p.Child(s.offset));
    }
    if (!moved) {
      order.path = order.savedPath;
      return 0u;
    }
    return idx_current_record(order);
  });
}

bool idx_key_equal(IndexOrder& order, const uint8_t* text, uint32_t length, bool exact) {
  const uint8_t* k = idx_current_key(order);
  if (!k) return false;
  uint32_t kl = order.header.keyLength;
  uint32_t n = length < kl ? length : kl;
  if (std::memcmp(k, text, n) != 0) return false;
  if (!exact) return true;
  for (uint32_t i = n; i < kl; ++i)
    if (k[i] != ' ') return false;
  for (uint32_t i = n; i < length; ++i)
    if (text[i] != ' ') return false;
  return true;
}

uint32_t idx_find_key(IndexOrder& order, const IndexKey& key) {
  return bracketed(order, false, [&] {
    order.savedPath = order.path;
    uint32_t kl = order.header.keyLength;
    uint32_t found = 0;
    if (descend_lower(order, {key.bytes, kl, 0}) && std::memcmp(idx_current_key(order), key.bytes, kl) == 0)
      found = idx_current_record(order);
    order.path = order.savedPath;
    return found;
  });
}

uint32_t idx_find_record(IndexOrder& order) {
  IndexKey key;
  order.hooks->eval_key(order.context, order, key);
  return idx_find_key(order, key);
}

bool idx_search_record(IndexOrder& order, const IndexKey& key, uint32_t record) {
  return bracketed(order, false, [&] {
    uint32_t kl = order.header.keyLength;
    bool found = descend_lower(order, {key.bytes, kl, record}) &&
                 idx_compare_entry(idx_current_key(order), int32_t(idx_current_record(order)), key.bytes, kl,
                                   record) == 0;
    if (!found) order.path.clear();
    return found;
  });
}
