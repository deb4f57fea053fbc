// The build area's marks and the code edits that keep the relocation and
// extern lists in step: reversing argument segments and removing code.
#include <algorithm>
#include <cstring>

#include "compiler/core/build_area_state.h"

namespace {

// The segments of a reversal: segment k runs from bound[k] to bound[k + 1].
struct Segments {
  uint32_t bound[kPbMarks + 1];
  int count = 0;

  // The bounds never decrease: the segment is the last one whose start is not
  // past the position.
  int find(uint32_t position) const {
    return int(std::upper_bound(bound + 1, bound + count, position) - (bound + 1));
  }
  uint32_t length(int k) const { return bound[k + 1] - bound[k]; }
  // Where segment k starts once the segments stand in reverse order.
  uint32_t moved_start(int k) const { return bound[0] + (bound[count] - bound[k + 1]); }
};

void reverse_entries(PbList& l, uint32_t from, uint32_t to) {
  while (from + 1 < to) {
    uint32_t a = list_get(l, from);
    list_set(l, from, list_get(l, to - 1));
    list_set(l, to - 1, a);
    ++from;
    --to;
  }
}

// Moves the entries of a list with their segments and keeps the list in code
// order: the entries from `first` on (those recorded since the first mark)
// are reversed as a whole, each run of one segment is turned back, and then
// every entry inside the segments gets its new position.
void move_entries(PbList& l, uint32_t first, const Segments& seg) {
  uint32_t start = seg.bound[0];
  uint32_t end = seg.bound[seg.count];
  auto inside = [&](uint32_t p) { return p >= start && p < end; };
  if (first <= l.count) {
    reverse_entries(l, first, l.count);
    uint32_t run = first;
    while (run < l.count) {
      uint32_t p = list_get(l, run);
      uint32_t stop = run + 1;
      if (inside(p)) {
        // An entry inside the segments is in segment k when it lies in k's bounds.
        int k = seg.find(p);
        uint32_t from = seg.bound[k];
        uint32_t to = seg.bound[k + 1];
        while (stop < l.count && list_get(l, stop) >= from && list_get(l, stop) < to) ++stop;
      }
      reverse_entries(l, run, stop);
      run = stop;
    }
  }
  for (uint32_t i = 0; i < l.count; ++i) {
    uint32_t p = list_get(l, i);
    if (!inside(p)) continue;
    int k = seg.find(p);
    list_set(l, i, seg.moved_start(k) + (p - seg.bound[k]));
  }
}

// For each of n positions that never decrease, `from` and the entries from
// `from` on that lie below it, all counted in one pass over the list.
void entries_before(const PbList& l, uint32_t from, const uint32_t* at, int n, uint32_t* below) {
  // Entries by the first position above them; those above none are not counted.
  uint32_t first_above[kPbMarks + 1];
  std::fill_n(first_above, n + 1, 0u);
  for (uint32_t i = from; i < l.count; ++i) ++first_above[std::upper_bound(at, at + n, list_get(l, i)) - at];
  uint32_t sum = from;
  for (int j = 0; j < n; ++j) below[j] = sum += first_above[j];
}

// Drops the entries whose operand overlaps the removed bytes and moves those
// beyond them down; marks stop counting the dropped entries.
void delete_entries(PbList& l, uint32_t position, uint32_t n, bool relocs) {
  BuildArea& a = pb_area();
  uint32_t dropped_before[kPbMarks] = {};
  uint32_t kept = 0;
  for (uint32_t i = 0; i < l.count; ++i) {
    uint32_t p = list_get(l, i);
    if (uint64_t(p) + 4 > position && p < uint64_t(position) + n) {
      for (int m = 0; m < a.s.mark_count; ++m) {
        uint32_t counted = relocs ? a.s.marks[m].relocs : a.s.marks[m].externs;
        if (counted > i) ++dropped_before[m];
      }
      continue;
    }
    list_set(l, kept++, p >= position + n ? p - n : p);
  }
  l.count = kept;
  for (int m = 0; m < a.s.mark_count; ++m) {
    uint32_t& counted = relocs ? a.s.marks[m].relocs : a.s.marks[m].externs;
    counted -= dropped_before[m];
  }
}

}  // namespace

int pb_mark() {
  BuildArea& a = pb_area();
  if (a.s.mark_count >= a.mark_limit) return -1;
  a.s.marks[a.s.mark_count] = {a.s.code.length, a.s.reloc.count, a.s.externs.count};
  return a.s.mark_count++;
}

void pb_setmarks(int n) {
  BuildArea& a = pb_area();
  a.s.mark_count = std::clamp(n, 0, a.mark_limit);
}

int pb_markcount() { return pb_area().s.mark_count; }

void pb_setmarklimit(int n) {
  BuildArea& a = pb_area();
  a.mark_limit = std::clamp(n, 0, kPbMarks);
  a.s.mark_count = std::min(a.s.mark_count, a.mark_limit);
}

int pb_reverse(int mark) {
  BuildArea& a = pb_area();
  PbState& s = a.s;
  if (mark < 0 || mark >= a.s.mark_count) return 1;
  Segments seg;
  for (int m = mark; m < a.s.mark_count; ++m) {
    uint32_t at = a.s.marks[m].code;
    if (at > s.code.length || (seg.count > 0 && at < seg.bound[seg.count - 1])) return 1;
    seg.bound[seg.count++] = at;
  }
  seg.bound[seg.count] = s.code.length;
  uint32_t start = seg.bound[0];
  uint32_t moved = s.code.length - start;
  if (s.code.capacity - s.code.length < moved) return 1;

  // Last segment first into the free space after the code, then back.
  uint8_t* scratch = s.code.base + s.code.length;
  uint8_t* out = scratch;
  for (int k = seg.count - 1; k >= 0; --k) {
    std::memcpy(out, s.code.base + seg.bound[k], seg.length(k));
    out += seg.length(k);
  }
  std::memmove(s.code.base + start, scratch, moved);

  const PbMark first = a.s.marks[mark];
  move_entries(s.reloc, first.relocs, seg);
  move_entries(s.externs, first.externs, seg);

  // The later marks now delimit the segments in their new order.
  const int later = seg.count - 1;
  if (later == 0) return 0;
  uint32_t at[kPbMarks];
  uint32_t relocs[kPbMarks];
  uint32_t externs[kPbMarks];
  uint32_t code = start;
  for (int j = 0; j < later; ++j) at[j] = code += seg.length(later - j);
  entries_before(s.reloc, first.relocs, at, later, relocs);
  entries_before(s.externs, first.externs, at, later, externs);
  for (int j = 0; j < later; ++j) a.s.marks[mark + 1 + j] = {at[j], relocs[j], externs[j]};
  return 0;
}

int pb_delete(uint32_t position, uint32_t n) {
  BuildArea& a = pb_area();
  PbState& s = a.s;
  if (uint64_t(position) + n > s.code.length) return 1;
  if (n == 0) return 0;
  uint8_t* at = s.code.base + position;
  std::memmove(at, at + n, s.code.length - position - n);
  s.code.length -= n;
  delete_entries(s.reloc, position, n, true);
  delete_entries(s.externs, position, n, false);
  for (int m = 0; m < a.s.mark_count; ++m) {
    uint32_t& code = a.s.marks[m].code;
    if (code >= position + n) {
      code -= n;
    } else if (code > position) {
      code = position;
    }
  }
  return 0;
}
