// Lookup of routine names: a sorted index over the list, built when the program is compiled.
#include "compiler/core/routine_names.h"

#include <algorithm>
#include <array>

#include "base/packed_texts.h"

namespace {

// Row numbers ordered by name, equal names by row, so the first row of a
// duplicated name is found.
constexpr std::array<int16_t, kRoutineCount> build_sorted() {
  std::array<int16_t, kRoutineCount> rows{};
  for (int i = 0; i < kRoutineCount; ++i) rows[i] = int16_t(i);
  std::sort(rows.begin(), rows.end(), [](int16_t a, int16_t b) {
    std::string_view x = kRoutineNames[a], y = kRoutineNames[b];
    return x < y || (x == y && a < b);
  });
  return rows;
}

constexpr std::array<int16_t, kRoutineCount> kSorted = build_sorted();

// Where the names of each first byte begin in the sorted index: those that
// begin with byte b lie from kFirst[b] to kFirst[b + 1], so a search looks
// only among them. No name begins past the ASCII range.
constexpr int kFirstBytes = 128;

constexpr std::array<uint16_t, kFirstBytes + 1> build_first() {
  std::array<uint16_t, kFirstBytes + 1> first{};
  int i = 0;
  for (int b = 0; b < kFirstBytes; ++b) {
    first[b] = uint16_t(i);
    while (i < kRoutineCount && uint8_t(kRoutineNames[kSorted[i]][0]) == b) ++i;
  }
  first[kFirstBytes] = uint16_t(i);
  return first;
}

constexpr std::array<uint16_t, kFirstBytes + 1> kFirst = build_first();
static_assert(kFirst[kFirstBytes] == kRoutineCount, "every name begins within the ASCII range");

// The names packed when the program is built, each row holding where its
// name begins: no table of addresses for the loader to rewrite at a start.
constexpr size_t kNameBytes = [] {
  size_t n = 1;
  for (const char* name : kRoutineNames) n += packed_bytes(name);
  return n;
}();

struct PackedNames {
  PackedTexts<kNameBytes> texts;
  uint16_t at[kRoutineCount] = {};
  uint8_t length[kRoutineCount] = {};
};

constexpr PackedNames pack_names() {
  PackedNames packed;
  for (int row = 0; row < kRoutineCount; ++row) {
    packed.at[row] = packed.texts.add(kRoutineNames[row]);
    packed.length[row] = uint8_t(packed_bytes(kRoutineNames[row]) - 1);
  }
  return packed;
}

constexpr PackedNames kPacked = pack_names();

std::string_view name_of(int row) { return {kPacked.texts.at(kPacked.at[row]), kPacked.length[row]}; }

}  // namespace

int routine_find(std::string_view name) {
  uint8_t lead = name.empty() ? 0 : uint8_t(name[0]);
  if (lead >= kFirstBytes) return -1;
  auto end = kSorted.begin() + kFirst[lead + 1];
  auto at = std::lower_bound(kSorted.begin() + kFirst[lead], end, name,
                             [](int16_t row, std::string_view key) { return name_of(row) < key; });
  if (at == end || name_of(*at) != name) return -1;
  return *at;
}

const char* routine_name(int row) {
  if (row < 0 || row >= kRoutineCount) return "";
  return kPacked.texts.at(kPacked.at[row]);
}
