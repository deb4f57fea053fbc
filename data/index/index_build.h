// Building an order from every record at once: the keys sorted outside the
// tree by an external merge sort, then the tree loaded bottom-up, page after
// page, into a new file that takes the index's name only once complete.
//
// The sort: replacement selection with two heaps makes sorted runs, spread
// over 7 tapes by the polyphase distribution (with dummy runs), and merged
// level by level onto the 8th until one run is left, which goes to the
// loader. A tape lives in its arena buffer and spills into an unnamed
// scratch file the first time the buffer is full, so a small table sorts in
// memory. The loader fills leaves to keys-per-page (half the keys each when
// they fill between one and two pages), sends the key that closes a page up
// as a separator, builds the levels above from the separators alike, and
// writes pages in blocks of up to 63.
//
// The file: the build writes a pending file beside the index (base
// library: unnamed where the file system allows, else a temporary name);
// only a complete build publishes it under the index's name, replacing the
// old file in one step, and the order reopens on it. A build that fails
// leaves the old file (or no file) as it was; ixb_abandon, which idx_close
// calls too, releases whatever a failed build still holds.
#pragma once
#include <cstdint>

#include "data/index/index_order.h"

// The records the build reads, lent by the work area.
struct IndexBuildSource {
  void* context = nullptr;
  uint32_t recordCount = 0;
  // Makes record `record` (1-based) the current record, by the plain
  // next-record step and without touching any order.
  void (*go_record)(void* context, uint32_t record) = nullptr;
  // Gives up memory the area can do without (the read-ahead buffers) when
  // the arena is short; may be null.
  void (*release_memory)(void* context) = nullptr;
};

// What builds did, for tests and benchmarks.
struct IndexBuildStats {
  uint64_t spills = 0;      // tapes that spilled into a file
  uint64_t runs = 0;        // runs made by replacement selection
  uint64_t levels = 0;      // merge levels
  uint32_t blockPages = 0;  // pages per loader block in the last build
  uint32_t heapElements = 0;
};

inline constexpr uint32_t kBuildMinParagraphs = 12801;
inline constexpr uint32_t kBuildBlockPages = 63;

// The order must carry its file name, `openMode`, key length, keys per page,
// signature and texts (the area evaluated the key once). `unique` is the
// flag asked for (or SET UNIQUE). A table without records gets an empty
// root leaf.
void ixb_build(IndexOrder& order, bool unique, const IndexBuildSource& source);
// The steps of a build: memory, heaps, tapes and the pending file; one key
// per record (when the FOR condition holds, through the order's hooks); the
// sort, the load, the header, the new file in place and the order reopened.
void ixb_start(IndexOrder& order, bool unique, const IndexBuildSource& source);
void ixb_add(IndexOrder& order, uint32_t record);
void ixb_finish(IndexOrder& order);
// Releases what a build that stopped on an error still holds: its tapes,
// its memory, its unfinished file. Nothing when no build is under way.
void ixb_abandon();
// The same for a build of this order only.
void ixb_abandon_for(const IndexOrder& order);

IndexBuildStats& ixb_stats();
