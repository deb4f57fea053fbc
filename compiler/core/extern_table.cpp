// The extern-name table over a caller's storage and a hash index.
#include "compiler/core/extern_table.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/text.h"
#include "compiler/core/hash_index.h"

namespace {

struct ExternTable {
  uint32_t* offsets = nullptr;
  uint32_t capacity = 0;
  uint8_t* pool = nullptr;
  uint32_t pool_size = 0;
  uint32_t count = 0;
  uint32_t used = 0;
  int index = -1;
  uint32_t indexed = 0;  // the names the index is made for
};

// The index starts small and is made again, twice as large, when the names
// would pass it: a module names a few routines, the table has room for
// thousands, and an index for all of them would be cleared at every compile.
constexpr uint32_t kFirstIndexed = 64;

ExternTable g_table;

const char* name_of(int32_t item) {
  return reinterpret_cast<const char*>(g_table.pool + g_table.offsets[item]);
}

int compare_names(int32_t stored, int32_t probe) { return std::strcmp(name_of(stored), name_of(probe)); }

void key_of(int32_t item, const char** key, uint32_t* length) {
  *key = name_of(item);
  *length = static_cast<uint32_t>(std::strlen(*key));
}

// A full table has no room for the copy a lookup through the index needs, yet
// a name entered before must still be found: a plain search over the names.
int32_t find_when_full(std::string_view name) {
  std::string upper(name);
  str_upper(upper.data());
  for (uint32_t i = 0; i < g_table.count; ++i)
    if (upper == name_of(int32_t(i))) return int32_t(i);
  return -1;
}

// An index for `names` names holding the table's names: false when it
// cannot be made.
bool make_index(uint32_t names) {
  ExternTable& t = g_table;
  int index = hidx_create(names + names / 4, compare_names, key_of);
  if (index < 0) return false;
  for (uint32_t i = 0; i < t.count; ++i)
    if (hidx_insert(index, int32_t(i)) != int32_t(i)) {
      hidx_free(index);
      return false;
    }
  if (t.index >= 0) hidx_free(t.index);
  t.index = index;
  t.indexed = names;
  return true;
}

}  // namespace

void ext_init(uint32_t* offsets, uint32_t capacity, uint8_t* pool, uint32_t pool_size) {
  ext_reset();
  g_table.offsets = offsets;
  g_table.capacity = capacity;
  g_table.pool = pool;
  g_table.pool_size = pool_size;
}

void ext_reset() {
  if (g_table.index >= 0) hidx_free(g_table.index);
  g_table.index = -1;
  g_table.indexed = 0;
  g_table.count = 0;
  g_table.used = 0;
}

int32_t ext_add(std::string_view name) {
  ExternTable& t = g_table;
  if (t.offsets == nullptr) return -1;
  if (t.count >= t.capacity || t.used + name.size() + 1 >= t.pool_size) {
    if (t.index < 0 && !make_index(std::min(t.capacity, kFirstIndexed))) return -1;
    return find_when_full(name);
  }
  if (t.index < 0 || t.count >= t.indexed) {
    uint32_t names = t.index < 0 ? kFirstIndexed : 2 * t.indexed;
    if (!make_index(std::min(names, t.capacity))) return -1;
  }
  // The name is written where the next one goes; when it is already in the
  // table the copy is simply not counted.
  char* copy = reinterpret_cast<char*>(t.pool + t.used);
  std::memcpy(copy, name.data(), name.size());
  copy[name.size()] = 0;
  str_upper(copy);
  t.offsets[t.count] = t.used;
  int32_t found = hidx_insert(t.index, static_cast<int32_t>(t.count));
  if (found < 0) return -1;
  if (found == static_cast<int32_t>(t.count)) {
    ++t.count;
    t.used += static_cast<uint32_t>(name.size()) + 1;
  }
  return found;
}

const char* ext_name(uint32_t index) { return index < g_table.count ? name_of(int32_t(index)) : ""; }

const uint32_t* ext_offsets() { return g_table.offsets; }
const uint8_t* ext_pool() { return g_table.pool; }
uint32_t ext_count() { return g_table.count; }
uint32_t ext_poolsize() { return g_table.used; }
