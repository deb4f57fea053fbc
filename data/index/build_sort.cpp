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

int compare(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, S().elementSize); }

uint8_t* slot(int h, uint32_t i) { return S().heap[h] + size_t(i) * S().elementSize; }

void swap_slots(int h, uint32_t i, uint32_t j) {
  uint8_t tmp[kOtxMaxKeyLength + 4];
  uint32_t e = S().elementSize;
  std::memcpy(tmp, slot(h, i), e);
  std::memcpy(slot(h, i), slot(h, j), e);
  std::memcpy(slot(h, j), tmp, e);
}

void sift_down(int h, uint32_t i) {
  uint32_t n = S().heapCount[h];
  for (;;) {
    uint32_t least = i, l = 2 * i + 1, r = l + 1;
    if (l < n && compare(slot(h, l), slot(h, least)) < 0) least = l;
    if (r < n && compare(slot(h, r), slot(h, least)) < 0) least = r;
    if (least == i) return;
    swap_slots(h, i, least);
    i = least;
  }
}

void push(int h, const uint8_t* e) {
  uint32_t i = S().heapCount[h]++;
  std::memcpy(slot(h, i), e, S().elementSize);
  while (i > 0) {
    uint32_t parent = (i - 1) / 2;
    if (compare(slot(h, parent), slot(h, i)) <= 0) break;
    swap_slots(h, parent, i);
    i = parent;
  }
}

void pop(int h) {
  uint32_t n = --S().heapCount[h];
  if (n) std::memcpy(slot(h, 0), slot(h, n), S().elementSize);
  sift_down(h, 0);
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
    std::memcpy(slot(0, 0), e, s.elementSize);
    sift_down(0, 0);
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
