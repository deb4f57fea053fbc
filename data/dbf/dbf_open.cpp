// Opening a DBF table: the file found and opened with its share mode, the header checked, the area built, the memo file opened.
//
// Nothing in a file is trusted: the version byte, the field descriptors up
// to the 0x0D that ends them on a descriptor boundary (other tools pad the
// header behind it), a header length that holds them, and a record length
// that is one byte more than the fields' lengths. A file that fails is an
// error of the open, and no area is left half open.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/file_table.h"
#include "base/language_file_search.h"
#include "base/os_error.h"
#include "base/text.h"
#include "data/areas/area_table.h"
#include "data/areas/deferred_error.h"
#include "data/dbf/dbf_table.h"
#include "data/dbf/memo_file.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"

namespace {

constexpr int kErrCannotOpen = 11;
constexpr int kErrMemoOpen = 74;
constexpr int kErrInvalidHeader = 75;
constexpr int kErrTooManyFiles = 80;

// The alias of the area: the alias argument or else the base name, at most
// 10 characters, upper case.
std::string area_alias(const char* alias, const std::string& base) {
  std::string out = alias != nullptr && alias[0] != 0 ? std::string(alias) : base;
  if (out.size() > size_t(kAliasMax)) out.resize(kAliasMax);
  mem_upper(out.data(), out.size());
  return out;
}

// The descriptors of a whole header: false when they do not describe a
// table the engine can read.
bool read_descriptors(const std::vector<uint8_t>& header, const DbfHeader& h, std::vector<DbfFieldDesc>& out) {
  size_t at = kDbfHeaderSize;
  while (at < header.size() && header[at] != kDbfHeaderEnd) {
    if (at + kDbfDescSize > header.size()) return false;
    DbfFieldDesc d;
    dbf_desc_read(header.data() + at, d);
    out.push_back(d);
    at += kDbfDescSize;
  }
  // The terminator lies inside the header length.
  if (at >= header.size()) return false;
  uint32_t record = 1;
  for (const DbfFieldDesc& d : out) {
    if ((d.type == 'D' && d.length != kDbfDateLength) || (d.type == 'L' && d.length != kDbfLogicalLength) ||
        (d.type == 'M' && d.length != kDbfMemoLength))
      return false;
    record += d.length;
  }
  return record == h.recordLength;
}

// Gives back what an area that never entered its slot holds.
void discard(WorkArea* a) {
  fh_close(a->handle);
  fh_close(a->memoHandle);
  a->~WorkArea();
  arena_free(a);
}

// The area for `fields` fields and records of `recordLength` bytes, zeroed,
// with the blank record, the own record buffer and the record saved before
// a change behind the field entries.
WorkArea* make_area(size_t fields, uint32_t recordLength) {
  size_t bytes = sizeof(WorkArea) + fields * sizeof(AreaField) + 3 * size_t(recordLength);
  void* block = vm_alloc(1, uint32_t(bytes));
  if (block == nullptr) return nullptr;
  std::memset(block, 0, bytes);
  WorkArea* a = new (block) WorkArea();
  a->fields = reinterpret_cast<AreaField*>(static_cast<char*>(block) + sizeof(WorkArea));
  a->blankRecord = reinterpret_cast<char*>(a->fields + fields);
  a->ownRecord = a->blankRecord + recordLength;
  a->savedRecord = a->ownRecord + recordLength;
  std::memset(a->blankRecord, ' ', recordLength);
  return a;
}

void start_state(WorkArea* a) {
  area_start_state(a);
  a->windowCapacity = 1;
  a->windowStart = a->ownRecord;
  a->record = a->ownRecord;
}

}  // namespace

std::string memo_file_name(const std::string& table) {
  size_t last = name_last_component(table);
  size_t dot = table.rfind('.');
  if (dot == std::string::npos || dot < last) return table + ".DBT";
  // The extension keeps the case of the table's, as other tools look for it
  // (CUST.DBF beside CUST.DBT, cust.dbf beside cust.dbt); an open finds it
  // in any case.
  bool lower = false;
  for (size_t i = dot + 1; i < table.size(); ++i) lower = lower || (table[i] >= 'a' && table[i] <= 'z');
  return table.substr(0, dot + 1) + (lower ? "dbt" : "DBT");
}

namespace {

// A failure of the open, deferred: -1.
int failed(int code, std::string_view operand) {
  error_defer(code, operand);
  return -1;
}

// The open itself; a failure is deferred (see deferred_error.h) and answers
// -1, a refused share 0, an open area 1.
int open_table(const AreaMethods* methods, uint8_t index, std::string_view name, const char* aliasArg,
               uint8_t readOnly, uint8_t shareMode) {
  SetSettings& settings = set_settings();
  settings.netError = 0;
  const char* aliasOperand = aliasArg != nullptr ? aliasArg : "";
  std::string file, base;
  if (!fname_defext(name, "dbf", file, &base)) return failed(kErrCannotOpen, aliasOperand);
  std::string placed = fpath_search(file);
  if (placed.empty()) return failed(kErrCannotOpen, aliasOperand);
  bool shared = settings.network != 0 && (shareMode == 2 || (shareMode == 0 && !settings.IsOn(kSetExclusive)));
  const char* mode = readOnly ? (shared ? "rs" : "r") : (shared ? "rsw" : "rw");
  int handle = fh_open_plain(placed.c_str(), mode);
  if (handle <= 0) {
    // Only another holder's share mode is a refusal the program may meet
    // and retry; every other failure is the error of the open.
    if (handle < 0 && fh_error() == os::kSharingViolation && settings.network != 0) {
      settings.netError = 1;
      return 0;
    }
    return failed(kErrCannotOpen, aliasOperand);
  }
  std::string alias = area_alias(aliasArg, base);
  auto refuse = [&](int code) {
    fh_close(handle);
    return failed(code, alias);
  };
  uint8_t first[kDbfHeaderSize];
  if (fh_seek(handle, 0, 0) != 0 || fh_read(handle, kDbfHeaderSize, first) != kDbfHeaderSize)
    return refuse(kErrInvalidDbf);
  DbfHeader h;
  dbf_header_read(first, h);
  if (!dbf_version_known(h.version)) return refuse(kErrInvalidHeader);
  std::vector<uint8_t> header(h.headerLength > kDbfHeaderSize ? h.headerLength : kDbfHeaderSize);
  std::memcpy(header.data(), first, kDbfHeaderSize);
  size_t rest = header.size() - kDbfHeaderSize;
  if (fh_read(handle, uint32_t(rest), header.data() + kDbfHeaderSize) != rest) return refuse(kErrInvalidDbf);
  std::vector<DbfFieldDesc> descs;
  if (!read_descriptors(header, h, descs)) return refuse(kErrInvalidHeader);
  WorkArea* a = make_area(descs.size(), h.recordLength);
  if (a == nullptr) {
    fh_close(handle);
    return failed(kErrNoMemory, "");
  }
  start_state(a);
  a->area = index;
  a->engine = kEngineDbf;
  a->methods = methods;
  a->handle = handle;
  a->shareMode = shared ? 'S' : 'E';
  a->readOnly = readOnly ? 1 : 0;
  a->fileName = placed.c_str();
  std::memcpy(a->alias, alias.c_str(), alias.size() + 1);
  a->header = h;
  a->fieldCount = int32_t(descs.size());
  for (size_t i = 0; i < descs.size(); ++i) desc_to_field(descs[i], a->fields[i]);
  fh_file_id(handle, &a->fileId);
  // The area enters its slot only when it is whole: an open that fails
  // leaves no area, and every file it opened is closed again.
  if (dbf_version_has_memo(h.version)) {
    std::string memo = memo_file_name(placed);
    if (!fh_slot_free()) {
      discard(a);
      return failed(kErrTooManyFiles, "");
    }
    a->memoHandle = fh_open_plain(memo.c_str(), readOnly ? "rs" : "rsw");
    if (a->memoHandle <= 0) {
      a->memoHandle = kNoFile;
      discard(a);
      return failed(kErrMemoOpen, memo);
    }
    if (!memo_header_valid(a->memoHandle)) {
      discard(a);
      return failed(kErrMemoCorrupt, alias);
    }
  }
  if (!window_fill(a, 1)) {
    discard(a);
    return failed(kErrInvalidDbf, alias);
  }
  areas().areaTable[index] = a;
  return 1;
}

}  // namespace

int dbf_open(const char*, const AreaMethods* methods, uint8_t index, const char* name, uint32_t nameLength,
             const char* aliasArg, const char*, uint32_t, uint8_t readOnly, uint8_t shareMode) {
  int opened = open_table(methods, index, std::string_view(name, nameLength), aliasArg, readOnly, shareMode);
  error_raise_deferred();
  return opened;
}

