// The quicksort: its exact sequence of comparisons and exchanges, which
// decides where equal items end up.
#include "compiler/core/index_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Items are a key digit and a letter that tells equal keys apart; the trace
// records every callback: "P2" pivot item 2, "C0" compare item 0, "S0,4".
struct Items {
  explicit Items(std::vector<std::string> v = {}) : items(std::move(v)) {}
  std::vector<std::string> items;
  char pivot = 0;
  std::vector<std::string> trace;
};

int compare(void* context, int32_t i) {
  auto* t = static_cast<Items*>(context);
  t->trace.push_back("C" + std::to_string(i));
  char key = t->items[size_t(i)][0];
  return key < t->pivot ? -1 : key > t->pivot ? 1 : 0;
}

void swap(void* context, int32_t i, int32_t j) {
  auto* t = static_cast<Items*>(context);
  t->trace.push_back("S" + std::to_string(i) + "," + std::to_string(j));
  std::swap(t->items[size_t(i)], t->items[size_t(j)]);
}

void set_pivot(void* context, int32_t i) {
  auto* t = static_cast<Items*>(context);
  t->trace.push_back("P" + std::to_string(i));
  t->pivot = t->items[size_t(i)][0];
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

TEST(IndexSort, EqualKeysEndWhereTheMiddlePivotPutsThem) {
  Items t({"2a", "1b", "2c", "0d", "1e"});
  sort_idx(5, compare, swap, set_pivot, &t);
  // Worked by hand: pre-check stops at the first item greater than its
  // successor; then (0,4) with pivot item 2, (0,2), (0,1), (3,4).
  EXPECT_EQ(joined(t.trace),
            "P1 C0 "
            "P2 C0 C4 S0,4 C1 C2 C3 S2,3 "
            "P1 C0 C2 S0,2 C1 C1 "
            "P0 C0 C1 C0 "
            "P3 C3 C4 S3,4");
  EXPECT_EQ(joined(t.items), "0d 1b 1e 2a 2c");
}

TEST(IndexSort, ItemsInOrderCostNMinusOneComparisonsAndNoSwap) {
  Items t({"0a", "1b", "1c", "5d", "9e"});
  sort_idx(5, compare, swap, set_pivot, &t);
  EXPECT_EQ(joined(t.trace), "P1 C0 P2 C1 P3 C2 P4 C3");
  Items one({"7a"});
  sort_idx(1, compare, swap, set_pivot, &one);
  sort_idx(0, compare, swap, set_pivot, &one);
  EXPECT_TRUE(one.trace.empty());
}

TEST(IndexSort, SortsLongRuns) {
  Items t;
  for (int i = 0; i < 3000; ++i) t.items.push_back(std::string(1, char('0' + (i * 7919) % 10)));
  for (int i = 0; i < 3000; ++i) t.items.push_back("0");  // a long run of one key
  sort_idx(int32_t(t.items.size()), compare, swap, set_pivot, &t);
  for (size_t i = 1; i < t.items.size(); ++i) ASSERT_LE(t.items[i - 1], t.items[i]) << i;
}

// A comparison that is no order at all must still end within the range.
TEST(IndexSort, AnInconsistentComparisonStaysInRange) {
  struct Chaos {
    int32_t n;
    uint32_t seed;
  } c{50, 12345};
  auto cmp = [](void* context, int32_t i) {
    auto* k = static_cast<Chaos*>(context);
    EXPECT_TRUE(i >= 0 && i < k->n);
    k->seed = k->seed * 1103515245 + 12345;
    return int((k->seed >> 16) % 3) - 1;
  };
  auto swp = [](void* context, int32_t i, int32_t j) {
    auto* k = static_cast<Chaos*>(context);
    EXPECT_TRUE(i >= 0 && i < k->n && j >= 0 && j < k->n);
  };
  sort_idx(50, cmp, swp, [](void*, int32_t) {}, &c);
}

}  // namespace
