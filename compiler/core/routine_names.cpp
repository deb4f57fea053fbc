// Lookup of routine names: a sorted index over the list, built when the program is compiled.
#include "compiler/core/routine_names.h"

#include <algorithm>
#include <array>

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

}  // namespace

int routine_find(std::string_view name) {
  auto at = std::lower_bound(kSorted.begin(), kSorted.end(), name,
                             [](int16_t row, std::string_view key) { return kRoutineNames[row] < key; });
  if (at == kSorted.end() || kRoutineNames[*at] != name) return -1;
  return *at;
}

const char* routine_name(int row) {
  if (row < 0 || row >= kRoutineCount) return "";
  return kRoutineNames[row];
}
