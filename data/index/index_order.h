// IndexOrder: one open order, and what the index engine asks of the work area
// that holds it.
//
// The engine works on the order's file through its language file handle; the
// work area owns the order, opens and closes the file and fills the hooks:
// raising run-time errors, waiting for the index-file lock, and the current
// record with its key and FOR condition.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/index/index_key.h"
#include "data/index/otx_format.h"

struct IndexOrder;

// Every hook receives the order's `context` (the work area).
struct IndexHooks {
  // Raises run-time error `code` with the operand text; must not return.
  void (*raise)(void* context, int code, const char* operand);
  // The index-file lock was refused `attempt` times in a row (from 1):
  // returns after a pause so the lock is tried again, or raises when the
  // wait has lasted too long (the session's time-out, error 95).
  void (*lock_wait)(void* context, IndexOrder& order, int attempt);
  // The number of the area's current record.
  uint32_t (*record_number)(void* context);
  // The order's FOR condition for the current record (true without one).
  bool (*eval_for)(void* context, IndexOrder& order);
  // The order's key for the current record, sized to the key length.
  void (*eval_key)(void* context, IndexOrder& order, IndexKey& key);
  // Positions the order at the current record (the area's sync), for an
  // operation that needs a position and holds none.
  void (*sync)(void* context, IndexOrder& order);
};

// Hooks of the engine on its own: errors through the base library's fault
// hook (the running system turns them into run-time errors), the lock tried
// every 10 ms and given up with error 95 after 30 s, and no current record.
extern const IndexHooks kIndexDefaultHooks;

// One level of the descent path: a page and the entry index followed in it
// (in an inner page the child followed; `count` is the right-most child).
struct IndexPathStep {
  int32_t page;
  uint32_t offset;
};

// The byte offset of the index-file lock.
inline constexpr int64_t kIndexLockOffset = 1000000000;

struct IndexOrder {
  // Filled by the area before the order's file is read.
  std::string fileName;   // as opened
  std::string orderName;  // the error operand
  int handle = -1;        // language file handle
  std::string openMode = "rw";  // how the area opens the file (a build reopens it so)
  uint8_t area = 0;       // the page cache's identity of the order
  uint8_t slot = 0;
  bool sharedLocking = false;  // takes the index-file lock (a shared table under SET NETWORK)
  const IndexHooks* hooks = &kIndexDefaultHooks;
  void* context = nullptr;

  // From the file.
  OtxHeader header;
  std::string keyText, forText;

  // The position: the path from the root, the current entry at its end.
  std::vector<IndexPathStep> path;
  std::vector<IndexPathStep> savedPath;  // a position kept across a step that may fail
  int32_t lastPage = -1;     // the highest page the file holds
  bool headerDirty = false;  // header fields changed since the file's copy
  int lockCount = 0;         // nesting of idx_begin
  bool lockHeld = false;     // the index-file lock is ours
  bool updateMarked = false; // the file's header says "being updated"
  // The header stays "being updated" after the pages are written, until
  // idx_release_mark: the table the order describes does not hold the
  // change yet (an exclusive area keeps it in its record window).
  bool keepMark = false;
  bool changing = false;     // a tree change is under way
};

// Raises through the order's hooks with its name as the operand.
[[noreturn]] void idx_raise(const IndexOrder& order, int code);
