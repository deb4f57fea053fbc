// Replacement selection into runs and the polyphase merge over 7 + 1 tapes.
//
// Each tape keeps the lengths of its runs, so a run ends where its length
// says, also when its last element is not above the next run's first (a
// run boundary read from the keys alone would merge such runs and upset the
// run counts the merge levels rely on, leaving runs unmerged at the end).
#include <cstring>

#include "data/index/build_internal.h"

namespace {

BuildState& S() { return build_state(); }

// Eight bytes as one number, the first the most significant, so that
// numbers compare as the bytes do.
inline uint64_t be64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}

// Elements of `n` bytes compare as unsigned bytes, eight at a time.
inline int compare_n(const uint8_t* a, const uint8_t* b, uint32_t n) {
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x = be64(a + i), y = be64(b + i);
    if (x != y) return x < y ? -1 : 1;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

int compare(const uint8_t* a, const uint8_t* b) { return compare_n(a, b, S().elementSize); }

uint8_t* slot(int h, uint32_t i) { return S().heap[h] + size_t(i) * S().elementSize; }

// The heap's root is given up for the element: the smaller child of each
// level moves up from the root down to the bottom, and the element then
// climbs from that hole to its place. The element rarely climbs far (it
// tends to be greater than most), so this costs one comparison a level.
void replace_top(int h, const uint8_t* e) {
  const uint32_t n = S().heapCount[h], size = S().elementSize;
  uint8_t* const base = S().heap[h];
  auto at = [base, size](uint32_t i) { return base + size_t(i) * size; };
  uint32_t i = 0;
  for (;;) {
    uint32_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && compare_n(at(child + 1), at(child), size) < 0) ++child;
    std::memcpy(at(i), at(child), size);
    i = child;
  }
  while (i > 0) {
    uint32_t parent = (i - 1) / 2;
    if (compare_n(at(parent), e, size) <= 0) break;
    std::memcpy(at(i), at(parent), size);
    i = parent;
  }
  std::memcpy(at(i), e, size);
}

void push(int h, const uint8_t* e) {
  uint32_t i = S().heapCount[h]++;
  while (i > 0) {
    uint32_t parent = (i - 1) / 2;
    if (compare(slot(h, parent), e) <= 0) break;
    std::memcpy(slot(h, i), slot(h, parent), S().elementSize);
    i = parent;
  }
  std::memcpy(slot(h, i), e, S().elementSize);
}

// The root goes; the last element takes its place (it lies past the heap
// once the count drops, so the moves never reach it).
void pop(int h) {
  uint32_t n = --S().heapCount[h];
  if (n) replace_top(h, slot(h, n));
}

void write_to_run(const uint8_t* e) {
  tape_put(S().tapes[S().current], e);
  ++S().runLength;
}

// The run just written ends; the next run's tape follows the polyphase
// distribution (generalised Fibonacci numbers of order 7).
void end_run() {
  BuildState& s = S();
  if (!s.runLength) return;
  int j = s.current;
  s.tapes[j].runs.push_back(s.runLength);
  s.runLength = 0;
  --s.dummies[j];
  ++ixb_stats().runs;
  if (s.dummies[j] < s.dummies[j + 1]) {
    s.current = j + 1;
    return;
  }
  if (s.dummies[j] == 0) {
    ++s.level;
    uint64_t a = s.quota[0];
    for (int k = 0; k < kSortInputs; ++k) {
      s.dummies[k] = a + s.quota[k + 1] - s.quota[k];
      s.quota[k] = a + s.quota[k + 1];
    }
  }
  s.current = 0;
}

void drain(int h) {
  while (S().heapCount[h]) {
    write_to_run(slot(h, 0));
    pop(h);
  }
}

// One merged run from the inputs that hold a real run at this level.
void merge_one(const int* positions, uint64_t* dummies, bool last, void (*sink)(const uint8_t*)) {
  BuildState& s = S();
  BuildTape* inputs[kSortInputs];
  uint64_t left[kSortInputs];
  const uint8_t* heads[kSortInputs];
  int n = 0;
  for (int k = 0; k < kSortInputs; ++k) {
    if (dummies[k] > 0) {
      --dummies[k];
      continue;
    }
    BuildTape& t = s.tapes[positions[k]];
    if (t.runs.empty()) continue;
    left[n] = t.runs.front();
    t.runs.pop_front();
    inputs[n] = &t;
    heads[n] = tape_next(t);
    ++n;
  }
  BuildTape& out = s.tapes[positions[kSortInputs]];
  uint64_t length = 0;
  for (;;) {
    int best = -1;
    for (int i = 0; i < n; ++i)
      if (left[i] && (best < 0 || compare(heads[i], heads[best]) < 0)) best = i;
    if (best < 0) break;
    if (last)
      sink(heads[best]);
    else
      tape_put(out, heads[best]);
    ++length;
    if (--left[best]) heads[best] = tape_next(*inputs[best]);
  }
  if (!last) out.runs.push_back(length);
}

}  // namespace

void sort_begin() {
  BuildState& s = S();
  for (int k = 0; k < kSortInputs; ++k) s.quota[k] = s.dummies[k] = 1;
  s.quota[kSortInputs] = s.dummies[kSortInputs] = 0;
  s.level = 1;
  s.current = 0;
  s.runLength = 0;
  s.heapCount[0] = s.heapCount[1] = 0;
}

void sort_add(const uint8_t* e) {
  BuildState& s = S();
  if (s.heapCount[0] < s.heapCapacity) {
    push(0, e);
    return;
  }
  if (compare(slot(0, 0), e) <= 0) {
    // The smallest goes to the run; the new element belongs to it as well.
    write_to_run(slot(0, 0));
    replace_top(0, e);
    return;
  }
  if (s.heapCount[1] < s.heapCapacity) {
    push(1, e);
    return;
  }
  // Both heaps full: the current run ends with all of heap 0, and heap 1
  // becomes the current run's heap.
  drain(0);
  end_run();
  std::swap(s.heap[0], s.heap[1]);
  std::swap(s.heapCount[0], s.heapCount[1]);
  push(1, e);
}

void sort_end_input() {
  BuildState& s = S();
  drain(0);
  end_run();
  drain(1);
  end_run();
  sort_free_heaps();
  for (int k = 0; k < kSortTapes; ++k) tape_rewind(s.tapes[k]);
  tape_clear(s.tapes[kSortInputs]);
}

void sort_merge(void (*sink)(const uint8_t*)) {
  BuildState& s = S();
  if (!s.keys) return;

  int positions[kSortTapes];
  for (int k = 0; k < kSortTapes; ++k) positions[k] = k;
  uint64_t dummies[kSortTapes];
  for (int k = 0; k < kSortTapes; ++k) dummies[k] = s.dummies[k];
  for (uint64_t level = s.level; level > 0; --level) {
    ++ixb_stats().levels;
    bool last = level == 1;
    BuildTape& lastInput = s.tapes[positions[kSortInputs - 1]];
    while (!lastInput.runs.empty() || dummies[kSortInputs - 1] > 0) {
      bool allDummies = true;
      for (int k = 0; k < kSortInputs; ++k)
        if (dummies[k] == 0) allDummies = false;
      if (allDummies) {
        for (int k = 0; k < kSortInputs; ++k) --dummies[k];
        ++dummies[kSortInputs];
        continue;
      }
      merge_one(positions, dummies, last, sink);
    }
    if (last) break;
    // The old output is read next, as the first input; the emptied last
    // input becomes the output.
    tape_rewind(s.tapes[positions[kSortInputs]]);
    int oldPositions[kSortTapes];
    uint64_t oldDummies[kSortTapes];
    std::memcpy(oldPositions, positions, sizeof positions);
    std::memcpy(oldDummies, dummies, sizeof dummies);
    positions[0] = oldPositions[kSortInputs];
    dummies[0] = oldDummies[kSortInputs];
    for (int k = 1; k < kSortTapes; ++k) {
      positions[k] = oldPositions[k - 1];
      dummies[k] = oldDummies[k - 1];
    }
    tape_clear(s.tapes[positions[kSortInputs]]);
  }
}
