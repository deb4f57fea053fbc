// Creating DBF tables: table definitions from arrays or from an open area's fields, and the new files they make.
//
// A table we create carries the standard version byte, 0x03, or 0x83 when it
// has a memo field, and a memo file of one 513-byte block then, so every
// other DBF tool reads it.
#include <cstring>
#include <string>
#include <vector>

#include "base/file_table.h"
#include "base/language_file_search.h"
#include "base/text.h"
#include "compiler/core/le_bytes.h"
#include "data/areas/area_table.h"
#include "data/areas/deferred_error.h"
#include "data/areas/designators.h"
#include "data/areas/structure_fields.h"
#include "data/areas/engine_arguments.h"
#include "data/dbf/dbf_table.h"
#include "vm/array_values.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stored_value.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"

namespace {

constexpr int kErrNotArray = 15;
constexpr int kErrArrayElement = 17;
constexpr int kErrCreateTable = 72;
constexpr int kErrCreateMemo = 76;
constexpr int kErrFieldExists = 77;

// The longest name a table is created under; a longer one is refused, never
// cut to another table's name.
constexpr size_t kCreateNameMax = 64;
constexpr uint32_t kLengthFieldMax = 0xFFFF;
constexpr size_t kMemoBlock = 512;

StoredValue* element(ArrayDesc* a, uint32_t i) { return a != nullptr && i < a->count ? arr_at(a, i) : nullptr; }

bool element_text(StoredValue* v, std::string& out) {
  if (v == nullptr || v->type != kTagText || v->length == kNullLength) return false;
  out.assign(sv_data(v), size_t(v->length));
  return true;
}

// A number element's low byte; another type is error 17 with the argument
// (deferred).
bool element_byte(ArrayDesc* a, uint32_t i, const uint8_t* argument, uint8_t* out) {
  StoredValue* v = element(a, i);
  if (v != nullptr && v->length != kNullLength) {
    switch (v->type) {
      case kTagByte: *out = v->byte; return true;
      case kTagWord: *out = uint8_t(v->word); return true;
      case kTagDouble: *out = uint8_t(number_whole(v->number)); return true;
      default: break;
    }
  }
  return error_defer_item(kErrArrayElement, argument);
}

bool has_memo(const TableDefinition& d) {
  for (const AreaField& f : d.fields)
    if (f.type == 'M') return true;
  return false;
}

// Writes all bytes and closes the file: false (error 20 deferred) for a
// short write.
bool write_all(int handle, const std::vector<uint8_t>& bytes) {
  bool whole = fh_write(handle, uint32_t(bytes.size()), bytes.data()) == bytes.size();
  fh_close(handle);
  return whole || error_defer(kErrWrite, "");
}

}  // namespace

void dbf_header_init(TableDefinition& d) {
  std::memset(&d.header, 0, sizeof d.header);
  d.header.version = kDbfVersion;
  dbf_stamp_today(d.header);
  d.header.headerLength = uint16_t(kDbfHeaderSize + 1);
  d.header.recordLength = 1;
  d.fields.clear();
}

AreaField field_def_make(const char* name, size_t length, char type, uint8_t fieldLength, uint8_t decimals) {
  AreaField f;
  std::memset(&f, 0, sizeof f);
  size_t n = length < kDbfNameLength ? length : kDbfNameLength;
  while (n > 0 && name[n - 1] == ' ') --n;
  std::memcpy(f.name, name, n);
  f.type = type;
  f.length = fieldLength;
  f.decimals = decimals;
  return f;
}

bool field_def_add(TableDefinition& d, const AreaField& f) {
  for (const AreaField& have : d.fields)
    if (std::strcmp(have.name, f.name) == 0) return error_defer(kErrFieldExists, f.name);
  // The header and record lengths are 16-bit fields of the file: a table
  // they cannot describe is not created.
  if (uint32_t(d.header.headerLength) + kDbfDescSize > kLengthFieldMax ||
      uint32_t(d.header.recordLength) + f.length > kLengthFieldMax)
    return error_defer(kErrCreateTable, f.name);
  d.fields.push_back(f);
  d.header.headerLength = uint16_t(d.header.headerLength + kDbfDescSize);
  d.header.recordLength = uint16_t(d.header.recordLength + f.length);
  return true;
}

int field_fixed_length(char letter) {
  switch (letter) {
    case 'C':
    case 'N': return 0;
    case 'D': return kDbfDateLength;
    case 'L': return kDbfLogicalLength;
    case 'M': return kDbfMemoLength;
    default: return -1;
  }
}

bool dbf_create_file(const std::string& name, const uint8_t* file, const TableDefinition& d,
                     const std::vector<uint8_t>* records, std::string* placedName) {
  std::string withExt;
  if (name.size() > kCreateNameMax || !fname_defext(name, "dbf", withExt)) return error_defer_item(kErrCreateTable, file);
  std::string placed = fpath_default(withExt);
  if (placed.empty()) return error_defer_item(kErrCreateTable, file);
  os::FileId target;
  if (os::name_id(placed, &target)) {
    for (int i = 0; i < kWorkAreas; ++i) {
      const WorkArea* a = area_at(uint8_t(i));
      if (a != nullptr && a->fileId == target) return error_defer_item(kErrCreateTable, file);
    }
  }
  int handle = fh_open_plain(placed.c_str(), "c");
  if (handle <= 0) return error_defer_item(kErrCreateTable, file);
  if (placedName != nullptr) *placedName = placed;
  DbfHeader h = d.header;
  h.version = has_memo(d) ? kDbfVersionMemo : kDbfVersion;
  size_t recordBytes = records != nullptr ? records->size() : 0;
  h.recordCount = uint32_t(recordBytes / h.recordLength);
  h.headerLength = uint16_t(kDbfHeaderSize + kDbfDescSize * d.fields.size() + 1);
  std::vector<uint8_t> bytes(size_t(h.headerLength) + recordBytes + 1);
  dbf_header_write(h, bytes.data());
  for (size_t i = 0; i < d.fields.size(); ++i) {
    DbfFieldDesc desc;
    field_to_desc(d.fields[i], desc);
    dbf_desc_write(desc, bytes.data() + kDbfHeaderSize + i * kDbfDescSize);
  }
  bytes[h.headerLength - 1] = kDbfHeaderEnd;
  if (recordBytes != 0) std::memcpy(bytes.data() + h.headerLength, records->data(), recordBytes);
  bytes[h.headerLength + recordBytes] = kDbfFileEnd;
  if (!write_all(handle, bytes)) return false;
  if (h.version != kDbfVersionMemo) return true;
  // The memo file: the next free block 1, the rest of the first block zero,
  // and the end-of-file mark.
  std::string memo = memo_file_name(placed);
  int memoHandle = fh_open_plain(memo.c_str(), "c");
  if (memoHandle <= 0) return error_defer(kErrCreateMemo, memo);
  std::vector<uint8_t> block(kMemoBlock + 1, 0);
  le_put32(block.data(), 1);
  block[kMemoBlock] = kDbfFileEnd;
  return write_all(memoHandle, block);
}

namespace {

// The definition the arrays give, then the table; errors deferred.
bool create_from_arrays(const std::string& name, const uint8_t* file, ArrayDesc* nameArray, ArrayDesc* typeArray,
                        const uint8_t* types, ArrayDesc* lengthArray, const uint8_t* lengths,
                        ArrayDesc* decimalArray, const uint8_t* decimals) {
  TableDefinition d;
  dbf_header_init(d);
  std::string fieldName, type;
  for (uint32_t i = 0; element_text(element(nameArray, i), fieldName); ++i) {
    if (!element_text(element(typeArray, i), type)) return error_defer_item(kErrArrayElement, types);
    mem_upper(fieldName.data(), fieldName.size());
    uint8_t length = 0, places = 0;
    char letter = type.empty() ? 0 : char_upper(type[0]);
    int fixed = field_fixed_length(letter);
    if (fixed < 0) return error_defer_item(kErrFieldType, types);
    length = uint8_t(fixed);
    if (fixed == 0 && !element_byte(lengthArray, i, lengths, &length)) return false;
    if (letter == 'N' && !element_byte(decimalArray, i, decimals, &places)) return false;
    if (!field_def_add(d, field_def_make(fieldName.data(), fieldName.size(), letter, length, places))) return false;
  }
  return dbf_create_file(name, file, d);
}

// The definition of the fields an area's structure gives, then the table.
bool create_from_area(const std::string& name, const uint8_t* file, uint8_t source, uint32_t count,
                      const VmWord* fields) {
  TableDefinition d;
  dbf_header_init(d);
  for (const CopiedField& copied : copied_fields(source, count, fields))
    if (!field_def_add(d, *copied.field)) return false;
  return dbf_create_file(name, file, d);
}

}  // namespace

void dbf_create_arrays(const char*, const AreaMethods*, const uint8_t* file, const uint8_t* names,
                       const uint8_t* types, const uint8_t* lengths, const uint8_t* decimals) {
  ArrayDesc* nameArray = array_argument(names);
  if (nameArray == nullptr) rt_error(kErrNotArray, names);
  // The other arrays are asked for their elements only: one that is no
  // array has no elements to give (error 17 when one is needed).
  ArrayDesc* typeArray = array_argument(types);
  ArrayDesc* lengthArray = array_argument(lengths);
  ArrayDesc* decimalArray = array_argument(decimals);
  if (!create_from_arrays(file_text(file), file, nameArray, typeArray, types, lengthArray, lengths, decimalArray,
                          decimals))
    error_raise_deferred();
}

void dbf_copy_structure(uint32_t count, const uint8_t* designator, const uint8_t* target, const VmWord* fields) {
  uint8_t source = area_resolve(designator);
  if (area_at(source) == nullptr) rt_error(kErrNoTable);
  if (!create_from_area(file_text(target), target, source, count, fields)) error_raise_deferred();
}
