// The order's header, the bracket of its operations and its lock.
#include "data/index/index_file.h"

#include <cstring>

#include "base/fault.h"
#include "base/file_table.h"
#include "base/os_time.h"
#include "data/index/index_build.h"
#include "data/index/index_errors.h"
#include "data/index/page_cache.h"

namespace {

// The engine's own lock wait: a try every 10 ms for 30 seconds.
constexpr int kDefaultLockPauseMs = 10;
constexpr int kDefaultLockTries = 3000;

[[noreturn]] void default_raise(void*, int code, const char* operand) { raise_fault(code, operand); }

void default_lock_wait(void*, IndexOrder& order, int attempt) {
  // Attempts count from 1, so the 3000th failed try raises instead of sleeping, after 2999 pauses.
  if (attempt >= kDefaultLockTries) idx_raise(order, kIdxErrInterrupted);
  os::sleep_ms(kDefaultLockPauseMs);
}

uint32_t default_record_number(void*) { return 0; }

bool default_eval_for(void*, IndexOrder&) { return true; }

// An order without its own hooks has no way to work out a key, so asking for one is an internal
// error.
void default_eval_key(void*, IndexOrder& order, IndexKey&) { idx_raise(order, kIdxErrInternal); }

void default_sync(void*, IndexOrder& order) { order.path.clear(); }

void write_header_as(IndexOrder& order, uint8_t signature) {
  uint8_t bytes[kOtxHeaderBytes];
  // The signature is changed in a copy, so order.header keeps the real one for the later
  // idx_write_header.
  OtxHeader h = order.header;
  h.signature = signature;
  otx_header_put(bytes, h);
  if (fh_seek(order.handle, 0, 0) != 0 || fh_write(order.handle, kOtxHeaderBytes, bytes) != kOtxHeaderBytes)
    idx_raise(order, kIdxErrWrite);
}

// Reads block 0 and checks it; raises after letting the lock go.
void read_block0(IndexOrder& order) {
  uint8_t block[kOtxBlock];
  // Seeking to the end gives the file size, which the header check needs.
  int64_t size = fh_seek(order.handle, 2, 0);
  // Stands when the seek fails or the file is too short for a whole block; otherwise the check's
  // own result replaces it.
  int error = kIdxErrCorruptHeader;
  if (size >= 0 && fh_seek(order.handle, 0, 0) == 0 && fh_read(order.handle, kOtxBlock, block) == kOtxBlock)
    error = otx_block0_check(block, size, order.header, order.keyText, order.forText);
  if (error) {
    if (order.lockHeld) idx_unlock(order);
    order.lockCount = 0;
    idx_raise(order, error);
  }
  order.lastPage = int32_t(order.header.pageCount - 1);
  order.headerDirty = false;
  order.updateMarked = false;
}

}  // namespace

const IndexHooks kIndexDefaultHooks = {default_raise,    default_lock_wait, default_record_number,
                                       default_eval_for, default_eval_key,  default_sync};

void idx_raise(const IndexOrder& order, int code) {
  order.hooks->raise(order.context, code, order.orderName.c_str());
  raise_fault(code, order.orderName.c_str());  // a hook must not return
}

void idx_lock(IndexOrder& order) {
  for (int attempt = 1;; ++attempt) {
    // The loop ends only when the lock is obtained or the wait hook raises, so a hook that returns
    // means another try.
    if (fh_seek(order.handle, 0, kIndexLockOffset) == kIndexLockOffset && fh_lock(order.handle, 0, 1) == 0) break;
    order.hooks->lock_wait(order.context, order, attempt);
  }
  order.lockHeld = true;
}

void idx_unlock(IndexOrder& order) {
  // Without a held lock this does nothing, so idx_close can call it unconditionally.
  if (!order.lockHeld) return;
  order.lockHeld = false;
  if (fh_seek(order.handle, 0, kIndexLockOffset) == kIndexLockOffset) fh_lock(order.handle, 1, 1);
}

void idx_read_header(IndexOrder& order) {
  order.path.clear();
  // The header is read outside any bracket: the lock is held just for the read, and the count
  // stays 0.
  order.lockCount = 0;
  if (order.sharedLocking) idx_lock(order);
  read_block0(order);
  if (order.sharedLocking) idx_unlock(order);
}

void idx_write_header(IndexOrder& order) {
  write_header_as(order, order.header.signature);
  order.headerDirty = false;
  order.updateMarked = false;
}

void idx_mark_updating(IndexOrder& order) {
  // The signature is written once and stays in the file until idx_write_header restores the real
  // one, so an update that stops midway leaves the mark behind.
  if (order.updateMarked) return;
  write_header_as(order, otx_updating_signature(order.header.signature));
  order.updateMarked = true;
}

void idx_write_new_file(IndexOrder& order) {
  // Block 0 and the empty root, page 0, go out together in one write.
  uint8_t block[2 * kOtxBlock];
  if (!otx_block0_put(block, order.header, order.keyText, order.forText)) idx_raise(order, kIdxErrCorruptHeader);
  OtxPage root(block + kOtxBlock, order.header.keyLength);
  root.Clear();
  if (fh_seek(order.handle, 0, 0) != 0 || fh_write(order.handle, sizeof block, block) != sizeof block)
    idx_raise(order, kIdxErrWrite);
  order.lastPage = 0;
  order.headerDirty = false;
  order.updateMarked = false;
}

void idx_zap(IndexOrder& order) {
  idx_begin(order, false);
  // Cached pages are dropped, not flushed, since the whole tree is about to be replaced.
  pc_discard(order);
  // The mark reaches the file before page 0 is overwritten and the rest is cut off.
  idx_mark_updating(order);
  uint8_t page[kOtxBlock];
  OtxPage(page, order.header.keyLength).Clear();
  int64_t at = otx_page_offset(0);
  if (fh_seek(order.handle, 0, at) != at || fh_write(order.handle, kOtxBlock, page) != kOtxBlock ||
      fh_truncate(order.handle, otx_page_offset(1)) != 0)
    idx_raise(order, kIdxErrWrite);
  order.header.pageCount = 1;
  order.header.root = 0;
  order.lastPage = 0;
  order.path.clear();
  // Makes the closing idx_end write the new page count and root.
  order.headerDirty = true;
  idx_end(order);
}

void idx_write_changes(IndexOrder& order) {
  // Pages go before the header, so the real signature returns only after the changes it vouches
  // for are written.
  pc_flush(order);
  // With keepMark set, the mark outlives the bracket, and later brackets need not write it again;
  // idx_release_mark ends this.
  if (order.keepMark && order.updateMarked) {
    // The new page count and root, still under the updating signature.
    if (order.headerDirty) write_header_as(order, otx_updating_signature(order.header.signature));
    order.headerDirty = false;
    return;
  }
  if (order.headerDirty || order.updateMarked) idx_write_header(order);
}

void idx_release_mark(IndexOrder& order) {
  // Inside a bracket nothing changes, not even keepMark.
  if (order.lockCount > 0) return;
  order.keepMark = false;
  if (order.updateMarked && order.handle != -1) idx_write_header(order);
}

void idx_begin(IndexOrder& order, bool resync) {
  // A nested bracket, or an order that is not shared, only counts: the header in memory is still
  // current and is not read again.
  if (order.lockCount > 0 || !order.sharedLocking) {
    ++order.lockCount;
    return;
  }
  // Counted once the lock is held, so a wait that ends in an error leaves
  // the order outside any bracket.
  idx_lock(order);
  // Another process may have changed the file while the lock was free, so the header is read again
  // and the old path is dropped.
  read_block0(order);
  order.lockCount = 1;
  order.path.clear();
  if (resync) order.hooks->sync(order.context, order);
}

void idx_end(IndexOrder& order) {
  if (order.lockCount <= 0) idx_raise(order, kIdxErrInternal);
  if (--order.lockCount > 0) return;
  // Must come before the unlock below, so that others see the finished pages and header.
  idx_write_changes(order);
  if (order.sharedLocking) {
    // Once the lock goes, others may change the file, so neither cached pages nor the path are
    // kept for the next bracket.
    pc_release(order, false);
    order.path.clear();
    idx_unlock(order);
  }
}

void idx_close(IndexOrder& order) {
  ixb_abandon_for(order);
  if (order.handle != -1) {
    // A change still in progress is not completed: its cached pages are dropped and the header is
    // not written, so a mark already in the file stays there.
    if (order.changing)
      pc_discard(order);
    else
      idx_write_changes(order);
  }
  pc_release(order, true);
  // Comes before the close because unlocking still needs the handle.
  idx_unlock(order);
  if (order.handle != -1) fh_close(order.handle);
  order.handle = -1;
  order.path.clear();
  order.lockCount = 0;
  order.changing = false;
}
