// The read-ahead buffer: 30720 bytes that up to five exclusive areas share as their record windows.
//
// An area reading in natural order joins the buffer and reads its share
// at once, then steps through memory. Each sharer holds at least two of
// its records: a newcomer whose two records do not fit an equal share
// stays out, and sharers whose two records do not fit that share leave
// for it.
// Every change of the shares writes each sharer's changed window back
// before it is read again, so no change is lost. Shared areas never join:
// each of their reads must see what other processes wrote. When the arena
// cannot spare the buffer, areas read record by record.
#pragma once
#include <cstdint>

struct WorkArea;

inline constexpr int32_t kReadAheadBytes = 30720;
inline constexpr int kReadAheadSharers = 5;
// The arena must first give a block this large (given back at once), so
// the buffer never takes the last memory a run needs.
inline constexpr uint32_t kReadAheadProbe = 409600;
inline constexpr uint32_t kReadAheadProbeBuilding = 100000;

// One sharer: its area and its part of the buffer.
struct ReadAheadShare {
  uint8_t area;
  int32_t offset;
  int32_t size;
};

struct ReadAhead {
  char* buffer;  // null while no area shares it
  ReadAheadShare shares[kReadAheadSharers];
  int count;
  bool building;  // an index build is under way: the smaller probe
};

// The process-wide state.
const ReadAhead& readahead();

// The area joins when it can: its window is its own record buffer, it is
// exclusive (or the network flag is off) and a share holds two of its
// records.
void readahead_join(WorkArea* area);
// The area leaves: its own record buffer again, the others' shares made
// anew; the last sharer frees the buffer.
void readahead_leave(WorkArea* area);
// The same for an area being closed: its window is not read again.
void readahead_close(WorkArea* area);
// The newcomer's share when two of its records take `need` bytes: false
// when they do not fit; sharers whose two records do not fit the new
// share leave first.
bool readahead_share(WorkArea* newcomer, int32_t need);
// Gives each sharer an equal share, in the order they joined.
void readahead_resplit();
// The buffer, taken only when the arena can spare the probe block first.
bool readahead_alloc();
void readahead_free();

// For the index engine: an area back in natural order joins, one whose
// order became active leaves; around an index build the probe is smaller
// and every area gives its share up.
void readahead_on(uint8_t area);
void readahead_off(uint8_t area);
void readahead_for_build(bool building);
void readahead_off_all();

// Forgets the buffer, whose memory went with the arena of the last run.
void readahead_reset();
