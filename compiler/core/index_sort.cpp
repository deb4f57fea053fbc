// The quicksort with its in-order pre-check.
#include "compiler/core/index_sort.h"

#include <utility>
#include <vector>

namespace {

struct Sorter {
  SortCompare compare;
  SortSwap swap;
  SortPivot set_pivot;
  void* context;

  bool in_order(int32_t n) const {
    for (int32_t i = 0; i + 1 < n; ++i) {
      set_pivot(context, i + 1);
      if (compare(context, i) > 0) return false;
    }
    return true;
  }

  // One partition of [lo, hi]; returns the final i and j.
  std::pair<int32_t, int32_t> partition(int32_t lo, int32_t hi) const {
    set_pivot(context, lo + (hi - lo) / 2);
    int32_t i = lo;
    int32_t j = hi;
    do {
      // The bounds never stop a consistent comparison; they keep one that is
      // not from walking off the range.
      while (compare(context, i) < 0 && i < hi) ++i;
      while (compare(context, j) > 0 && j > lo) --j;
      if (i < j) {
        swap(context, i, j);
        ++i;
        --j;
      } else if (i == j) {
        ++i;
      }
    } while (i <= j);
    return {i, j};
  }

  // The ranges wait on a stack of our own, in the order a recursive
  // sort(lo, j) then sort(i, hi) would take them, so a long sort cannot
  // exhaust the call stack.
  void sort(int32_t n) const {
    std::vector<std::pair<int32_t, int32_t>> pending;
    pending.emplace_back(0, n - 1);
    while (!pending.empty()) {
      auto [lo, hi] = pending.back();
      pending.pop_back();
      auto [i, j] = partition(lo, hi);
      if (i < hi && i > lo) pending.emplace_back(i, hi);
      if (lo < j && j < hi) pending.emplace_back(lo, j);
    }
  }
};

}  // namespace

void sort_idx(int32_t n, SortCompare compare, SortSwap swap, SortPivot set_pivot,
              void* context) {
  Sorter s{compare, swap, set_pivot, context};
  if (n < 2 || s.in_order(n)) return;
  s.sort(n);
}
