// The parts of an index build: its tapes, the sort and the loader, which
// share the state of the one build under way.
#pragma once
#include <cstdint>
#include <list>

#include "base/string.h"
#include "data/index/index_build.h"
#include "data/index/index_order.h"

// A run file: elements written in order, read back in order after a rewind.
struct BuildTape {
  uint8_t* buffer = nullptr;
  uint32_t capacity = 0;     // bytes, a whole number of elements
  uint32_t elementSize = 0;
  uint64_t written = 0;      // elements on the tape
  uint64_t taken = 0;        // elements read since the rewind
  uint32_t pos = 0;          // byte position in the buffer
  uint32_t filled = 0;       // bytes of the buffer that hold elements to read
  uint64_t flushed = 0;      // bytes in the file
  uint64_t fileRead = 0;     // bytes read back from the file
  int handle = -1;           // language file handle, -1 while the buffer holds it all
  // The lengths of the runs on a sort tape, in order; a list, which takes no
  // memory until a run is written, where a deque takes some when it is made.
  std::list<uint64_t> runs;
};

// A sort element: the key bytes, then the record number most significant
// byte first, so that comparing elements as bytes orders them as the tree does.
inline void put_element_record(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

inline uint32_t element_record(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline constexpr int kSortInputs = 7;
inline constexpr int kSortTapes = 8;
inline constexpr int kBuildTapes = 10;  // 8 for the runs, 2 for the loader's separators

struct BuildState {
  IndexOrder* order = nullptr;
  bool unique = false;
  uint32_t keyLength = 0;
  uint32_t elementSize = 0;  // key + record number
  uint64_t keys = 0;         // elements added

  // Memory, all arena paragraphs.
  uint8_t* heapMemory[2] = {nullptr, nullptr};
  uint32_t heapCapacity = 0;  // elements per heap
  uint32_t heapCount[2] = {0, 0};
  uint8_t* heap[2] = {nullptr, nullptr};  // heap 0 is the current run, heap 1 the next
  uint8_t* tapeMemory[kBuildTapes] = {};
  uint8_t* block = nullptr;

  BuildTape tapes[kBuildTapes];

  // Polyphase distribution: runs and dummy runs per tape, the level, the
  // tape of the run being written and its length so far.
  uint64_t quota[kSortTapes] = {};
  uint64_t dummies[kSortTapes] = {};
  uint64_t level = 0;
  int current = 0;
  uint64_t runLength = 0;

  // The new file.
  int pending = -1;
  String pendingName;
  bool active = false;
};

BuildState& build_state();
// Releases everything (tapes, memory, pending file) and raises `code`.
[[noreturn]] void build_fail(int code);

void tape_init(BuildTape& tape, uint8_t* buffer, uint32_t bytes, uint32_t elementSize);
void tape_put(BuildTape& tape, const uint8_t* element);
void tape_rewind(BuildTape& tape);
// The next element, or null at the end of the tape.
const uint8_t* tape_next(BuildTape& tape);
// Empties the tape for writing again (its file is kept and overwritten).
void tape_clear(BuildTape& tape);
void tape_release(BuildTape& tape);

// The sort: replacement selection into runs; at the end of the input the
// heaps are emptied into their runs and freed; then the polyphase merge,
// whose last level hands every element in order to `sink`.
void sort_begin();
void sort_add(const uint8_t* element);
void sort_end_input();
void sort_merge(void (*sink)(const uint8_t* element));
void sort_free_heaps();

// The loader: pages from page 0 on into the pending file, in blocks.
void loader_begin(uint32_t blockPages);
void loader_take(const uint8_t* element);
// Closes the leaves, builds the levels above and writes the last block;
// the page count and the root come back.
void loader_finish(uint32_t& pageCount, uint32_t& root);
