// PACK: the table without its deleted records, written whole to a new file that then takes the table's name, after a backup of the table and its memo file.
//
// The backup is a byte copy named by putting "_" before the file name (a
// name of the 8.3 form whose base then passes 8 characters loses its last
// one: CUSTOMER.DBF is backed up as _CUSTOME.DBF, its memo as _CUSTOME.DBT);
// it is made new, never over an existing file: a name that is taken gets a
// number after it. The new table holds the header, the raw bytes of every
// record that is not deleted, and the end mark; it is made beside the
// table, held for this process alone, and put in the table's place in one
// step, keeping its permissions, then the area works on it. The memo file
// is not touched: every record still points at its own memo blocks. Open
// orders are marked "being updated" before the new table takes the name
// and are rebuilt after, so a PACK stopped anywhere leaves the old or the
// new table and orders that are right or answer error 84.
#include <cstring>
#include <string>

#include "base/file_name_rules.h"
#include "base/file_table.h"
#include "base/os_error.h"
#include "base/string.h"
#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/designators.h"
#include "data/areas/transfer_buffer.h"
#include "data/dbf/dbf_orders.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/memo_file.h"
#include "data/index/index_file.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/value.h"
#include "vm/value_register.h"

namespace {

constexpr int kErrReadOnly = 29;
constexpr int kErrNotExclusive = 79;
// Backup names tried before PACK gives up.
constexpr int kBackupAttempts = 1000;
constexpr size_t kShortBaseMax = 8;
constexpr size_t kShortExtensionMax = 3;

// The keep flag: a logical, or NIL for the kind's default ('J' keeps the
// backup, 'C' deletes it); any other value is error 4.
bool keep_backup(const uint8_t* item, char kind) {
  bool fallback = kind == 'J';
  if (item == nullptr) return fallback;
  prm_load(item);
  const ValueRegister& r = value_reg();
  if (r.type == kTagNil) return fallback;
  if (r.type != kTagLogical) rt_error(kErrParamType, item);
  return r.data[0] != 0;
}

// The backup's name for the table; from the second attempt on, a number
// follows the base name.
std::string backup_name(const std::string& table, int attempt) {
  size_t last = name_last_component(table);
  size_t dot = table.rfind('.');
  if (dot == std::string::npos || dot < last) dot = table.size();
  std::string base = table.substr(last, dot - last), extension = table.substr(dot);
  bool shortForm = base.size() <= kShortBaseMax && extension.size() <= kShortExtensionMax + 1;
  std::string backup = "_" + base;
  if (shortForm && backup.size() > kShortBaseMax) backup.pop_back();
  if (attempt > 0) {
    backup += '_';
    backup += std::to_string(attempt);
  }
  return table.substr(0, last) + backup + extension;
}

// The backup files, made new; the memo's only when the table has one.
struct Backup {
  std::string table, memo;
  int tableHandle = kNoFile;
  int memoHandle = kNoFile;
};

// False (nothing left behind) when no free name pair was found or a file
// could not be made.
bool make_backup(const WorkArea* a, Backup& b) {
  bool memo = a->memoHandle != kNoFile;
  for (int attempt = 0; attempt < kBackupAttempts; ++attempt) {
    b.table = backup_name(a->fileName.Text(), attempt);
    b.tableHandle = fh_create_new(b.table.c_str());
    if (b.tableHandle < 0) {
      if (fh_error() == os::kFileExists) continue;
      return false;
    }
    if (!memo) return true;
    b.memo = memo_file_name(b.table);
    b.memoHandle = fh_create_new(b.memo.c_str());
    if (b.memoHandle >= 0) return true;
    uint32_t why = fh_error();
    fh_close(b.tableHandle);
    fh_delete(b.table.c_str());
    b.tableHandle = kNoFile;
    if (why != os::kFileExists) return false;
  }
  return false;
}

bool write_at(int handle, int64_t offset, const void* bytes, uint32_t n) {
  return fh_seek(handle, 0, offset) == offset && fh_write(handle, n, bytes) == n;
}

bool read_at(int handle, int64_t offset, void* bytes, uint32_t n) { return fh_read_at(handle, uint64_t(offset), n, bytes) == n; }

// The whole file behind `from` into `to`, a buffer at a time.
bool copy_file(int from, int to, TransferBuffer& buffer) {
  int64_t size = fh_seek(from, 2, 0);
  if (size < 0 || fh_seek(to, 0, 0) != 0) return false;
  for (int64_t at = 0; at < size;) {
    uint32_t n = size - at < buffer.size() ? uint32_t(size - at) : buffer.size();
    if (!read_at(from, at, buffer.data(), n) || fh_write(to, n, buffer.data()) != n) return false;
    at += n;
  }
  return true;
}

// The records of the table that are not deleted, in order, written to `to`
// from the header length on; their number comes back in *kept. Records
// that fit the buffer are read many at a time, larger ones in pieces.
bool copy_live_records(const WorkArea* a, int to, TransferBuffer& buffer, uint32_t* kept) {
  const DbfHeader& h = a->header;
  uint32_t length = h.recordLength;
  int64_t out = h.headerLength;
  *kept = 0;
  if (length <= buffer.size()) {
    uint32_t perRead = buffer.size() / length;
    for (uint32_t first = 0; first < h.recordCount;) {
      uint32_t n = h.recordCount - first < perRead ? h.recordCount - first : perRead;
      if (!read_at(a->handle, dbf_record_offset(h, int64_t(first) + 1), buffer.data(), n * length)) return false;
      // The live records close up at the front of the buffer.
      uint32_t live = 0;
      for (uint32_t i = 0; i < n; ++i) {
        char* record = buffer.data() + size_t(i) * length;
        if (record[0] != ' ') continue;
        if (live != i) std::memmove(buffer.data() + size_t(live) * length, record, length);
        ++live;
      }
      if (live > 0 && !write_at(to, out, buffer.data(), live * length)) return false;
      out += int64_t(live) * length;
      *kept += live;
      first += n;
    }
    return true;
  }
  for (uint32_t r = 1; r <= h.recordCount; ++r) {
    int64_t from = dbf_record_offset(h, r);
    char mark = 0;
    if (!read_at(a->handle, from, &mark, 1)) return false;
    if (mark != ' ') continue;
    for (uint32_t done = 0; done < length;) {
      uint32_t n = length - done < buffer.size() ? length - done : buffer.size();
      if (!read_at(a->handle, from + done, buffer.data(), n) || !write_at(to, out + done, buffer.data(), n))
        return false;
      done += n;
    }
    out += length;
    ++*kept;
  }
  return true;
}

// The packed table in the pending file: the table's own header bytes with
// the new count and today's date, the live records, the end mark.
bool write_packed(const WorkArea* a, int to, TransferBuffer& buffer, DbfHeader& packed) {
  uint32_t kept = 0;
  if (!copy_live_records(a, to, buffer, &kept)) return false;
  packed = a->header;
  packed.recordCount = kept;
  dbf_stamp_today(packed);
  const uint8_t end = kDbfFileEnd;
  if (!write_at(to, dbf_record_offset(packed, int64_t(kept) + 1), &end, 1)) return false;
  // The descriptors and whatever other tools keep behind them, as they are.
  uint32_t header = packed.headerLength;
  for (uint32_t done = kDbfHeaderSize; done < header;) {
    uint32_t n = header - done < buffer.size() ? header - done : buffer.size();
    if (!read_at(a->handle, done, buffer.data(), n) || !write_at(to, done, buffer.data(), n)) return false;
    done += n;
  }
  uint8_t first[kDbfHeaderSize];
  dbf_header_write(packed, first);
  return write_at(to, 0, first, kDbfHeaderSize) && fh_commit(to);
}

// The orders answer 84 from here until they are rebuilt; with `marked`
// false they are whole again.
void mark_orders(WorkArea* a, bool marked) {
  for (int s = 0; s < kOrdersPerArea; ++s) {
    DbfOrder* order = dbf_order(a, s);
    if (order == nullptr) continue;
    if (marked) {
      idx_write_changes(*order);
      idx_mark_updating(*order);
    } else {
      idx_write_header(*order);
    }
    // A close before the rebuild writes nothing over the mark.
    order->changing = marked;
  }
}

// The area works on the packed table from record 1.
void adopt(WorkArea* a, int handle, const DbfHeader& packed) {
  fh_close(a->handle);
  a->handle = handle;
  fh_file_id(handle, &a->fileId);
  a->header = packed;
  a->headerState = kHeaderUnchanged;
  a->appended = 0;
  a->recordChanged = 0;
  a->windowFirst = a->windowLast = 0;
  a->windowBytes = 0;
  window_read(a, 1);
}

}  // namespace

void dbf_pack(const uint8_t* designator, const uint8_t* keepItem, char kind) {
  uint8_t index = area_resolve(designator);
  WorkArea* a = area_table(index);
  bool keep = keep_backup(keepItem, kind);
  // A file other processes may hold open is never replaced under them.
  if (a->shareMode != 'E') area_error(kErrNotExclusive, index);
  if (a->readOnly) area_error(kErrReadOnly, index);
  for (int i = 0; i < kWorkAreas; ++i)
    if (WorkArea* other = area_at(uint8_t(i))) other->methods->Flush(uint8_t(i));
  if (a->memoLoaded) memo_release(a);

  Backup backup;
  if (!make_backup(a, backup)) rt_error(kErrWrite);
  {
    TransferBuffer buffer;
    bool copied = copy_file(a->handle, backup.tableHandle, buffer) &&
                  (backup.memoHandle == kNoFile || copy_file(a->memoHandle, backup.memoHandle, buffer));
    fh_close(backup.tableHandle);
    fh_close(backup.memoHandle);
    // An error from here on leaves the backup on disk.
    if (!copied) rt_error(kErrWrite);

    String pendingName;
    int pending = fh_pending(a->fileName.Text(), pendingName);
    if (pending <= 0) rt_error(kErrWrite);
    DbfHeader packed;
    if (!write_packed(a, pending, buffer, packed)) {
      fh_discard(pending, pendingName);
      rt_error(kErrWrite);
    }
    mark_orders(a, true);
    if (fh_publish(pending, pendingName, a->fileName.Text(), true, true) != 0) {
      mark_orders(a, false);
      rt_error(kErrWrite);
    }
    adopt(a, pending, packed);
  }
  // The buffer is given back first: the builds take what memory is left.
  idx_rebuild_all(a);
  a->methods->GoTop(index);

  if (!keep) {
    fh_delete(backup.table.c_str());
    if (!backup.memo.empty()) fh_delete(backup.memo.c_str());
  }
}
