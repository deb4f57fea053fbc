// The table of LOCAL and STATIC names over its caller's area.
#include "compiler/core/prefixed_names.h"

#include <cstring>
#include <string>

#include "compiler/core/le_bytes.h"

namespace {

constexpr uint32_t kEntrySize = 5;  // kind character, u32 pool offset

struct PrefixedNames {
  uint8_t* pool = nullptr;
  uint32_t pool_size = 0;
  uint32_t pool_used = 0;
  uint8_t* entries = nullptr;
  uint32_t capacity = 0;
  uint32_t count = 0;
  std::string procedure;
  std::string composed;
};

PrefixedNames T;

const char* entry_name(uint32_t i) {
  return reinterpret_cast<const char*>(T.pool + le_get32(T.entries + i * kEntrySize + 1));
}

int find_entry(const char* name) {
  for (uint32_t i = 0; i < T.count; ++i)
    if (std::strcmp(entry_name(i), name) == 0) return int(i);
  return -1;
}

// Appends the name to the pool (a declared name is never stored twice, as a
// name is declared once per procedure); its offset, or -1 when it does not fit.
int64_t pool_offset(const char* name) {
  size_t n = std::strlen(name) + 1;
  if (T.pool_used + n > T.pool_size) return -1;
  std::memcpy(T.pool + T.pool_used, name, n);
  T.pool_used += uint32_t(n);
  return T.pool_used - uint32_t(n);
}

}  // namespace

void pfx_init(uint8_t* area, uint32_t size) {
  T.capacity = area != nullptr ? size / kPfxBytesPerEntry : 0;
  T.pool = area;
  T.pool_size = T.capacity * kPfxPoolPerEntry;
  T.entries = area != nullptr ? area + T.pool_size : nullptr;
  pfx_reset();
  T.procedure.clear();
}

void pfx_reset() {
  T.count = 0;
  T.pool_used = 0;
}

void pfx_setproc(const char* name) {
  T.procedure.assign(name != nullptr ? name : "");
  if (T.procedure.size() > kPfxProcNameMax) T.procedure.resize(kPfxProcNameMax);
}

int pfx_declare(const char* name, char kind) {
  if (find_entry(name) >= 0) return 0;
  if (T.count >= T.capacity) return 1;
  int64_t offset = pool_offset(name);
  if (offset < 0) return 1;
  uint8_t* e = T.entries + T.count * kEntrySize;
  e[0] = uint8_t(kind);
  le_put32(e + 1, uint32_t(offset));
  ++T.count;
  return 0;
}

const char* pfx_lookup(const char* name) {
  if (name == nullptr) return nullptr;
  int i = find_entry(name);
  if (i < 0) return nullptr;
  T.composed.assign(1, char(T.entries[uint32_t(i) * kEntrySize]));
  T.composed += T.procedure;
  T.composed += ':';
  T.composed += name;
  return T.composed.c_str();
}

uint32_t pfx_capacity() { return T.capacity; }
