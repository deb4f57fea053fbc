// The hash index: prime sizing, the byte hash and the quadratic probe.
#include "compiler/core/hash_index.h"

#include <cstring>

#include "compiler/core/core_memory.h"

namespace {

constexpr uint32_t kEmpty = 0xFFFFFFFFu;

struct IndexDesc {
  char state = 'F';  // 'F' free, 'O' open
  uint32_t* slots = nullptr;
  uint32_t count = 0;
  HidxKey key = nullptr;
  HidxCompare compare = nullptr;
};

IndexDesc g_indexes[kHidxIndexes];

// An odd number with no divisor d, 3 <= d < m/2. An odd number that has one
// has one no greater than its square root, so the search stops there.
bool counts_as_prime(uint32_t m) {
  if (m % 2 == 0) return false;
  for (uint32_t d = 3; uint64_t(d) * d <= m; d += 2) {
    if (m % d == 0) return false;
  }
  return true;
}

IndexDesc* open_desc(int index) {
  if (index < 0 || index >= kHidxIndexes) return nullptr;
  IndexDesc& d = g_indexes[index];
  return d.state == 'O' ? &d : nullptr;
}

// The bytes as digits of a number in base 256, modulo the slot count. The
// remainder is taken only when another byte could overflow 64 bits, and at
// the end: the same value as taking it after every byte, with a division
// every seven bytes instead of one a byte.
uint32_t hash_of(const IndexDesc& d, int32_t item) {
  const char* key = nullptr;
  uint32_t length = 0;
  d.key(item, &key, &length);
  uint64_t h = 0;
  for (uint32_t i = 0; i < length; ++i) {
    if (h >> 55 != 0) h %= d.count;
    h = h * 256 + static_cast<unsigned char>(key[i]);
  }
  return uint32_t(h % d.count);
}

// The slot that holds an item equal to `item`, else the empty slot where it
// belongs; count when the index is full and holds no equal item.
uint32_t probe(const IndexDesc& d, int32_t item) {
  uint32_t h = hash_of(d, item);
  uint32_t step = 1;
  while (d.slots[h] != kEmpty) {
    if (d.compare(int32_t(d.slots[h]), item) == 0) return h;
    h += step;
    step += 2;
    if (h >= d.count) h -= d.count;
    if (step >= d.count) {
      // The quadratic walk has run its course: search from the start. Items it
      // passes are compared, so an item once placed here is found again.
      for (uint32_t s = 0; s < d.count; ++s) {
        if (d.slots[s] == kEmpty) return s;
        if (d.compare(int32_t(d.slots[s]), item) == 0) return s;
      }
      return d.count;
    }
  }
  return h;
}

}  // namespace

uint32_t hidx_prime(uint32_t n) {
  uint32_t m = n;
  while (!counts_as_prime(m)) ++m;
  return m;
}

int hidx_create(uint32_t slots, HidxCompare compare, HidxKey key) {
  if (slots > kHidxMaxSlots) return -1;
  uint32_t count = hidx_prime(slots);
  if (count > kHidxMaxSlots) return -1;
  int free_index = -1;
  for (int i = 0; i < kHidxIndexes; ++i) {
    if (g_indexes[i].state == 'F') {
      free_index = i;
      break;
    }
  }
  if (free_index < 0) return -1;
  auto* array = static_cast<uint32_t*>(core_allocpara((count * 4 + 15) / 16));
  if (array == nullptr) return -1;
  // Every slot empty at once: the empty mark is all bits set.
  static_assert(kEmpty == 0xFFFFFFFFu);
  std::memset(array, 0xFF, size_t(count) * sizeof *array);
  g_indexes[free_index] = IndexDesc{'O', array, count, key, compare};
  return free_index;
}

int hidx_free(int index) {
  if (index < 0 || index >= kHidxIndexes) return 1;
  IndexDesc& d = g_indexes[index];
  if (d.state != 'O') return 2;
  core_release(d.slots);
  d = IndexDesc{};
  return 0;
}

int32_t hidx_find(int index, int32_t item) {
  IndexDesc* d = open_desc(index);
  if (d == nullptr) return -1;
  uint32_t s = probe(*d, item);
  return s < d->count ? int32_t(d->slots[s]) : -1;
}

int32_t hidx_insert(int index, int32_t item) {
  IndexDesc* d = open_desc(index);
  if (d == nullptr || uint32_t(item) == kEmpty) return -1;
  uint32_t s = probe(*d, item);
  if (s >= d->count) return -1;
  if (d->slots[s] == kEmpty) d->slots[s] = uint32_t(item);
  return int32_t(d->slots[s]);
}

uint32_t hidx_slotcount(int index) {
  IndexDesc* d = open_desc(index);
  return d == nullptr ? 0 : d->count;
}
