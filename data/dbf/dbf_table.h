// The DBF engine's inner operations, shared by its units: the slots it fills and the steps behind them.
//
// Slots take the area index; the steps behind them take the WorkArea. A
// step whose name ends in "_quiet" reports a failure by its result instead
// of raising, for Close, which must finish its other work first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/areas/area_locks.h"
#include "data/areas/area_table.h"
#include "data/areas/work_area.h"
#include "data/dbf/dbf_format.h"
#include "vm/call_convention.h"
#include "vm/set_settings.h"

struct AreaMethods;

// Run-time errors of the engine.
inline constexpr int kErrInvalidDbf = 12;
inline constexpr int kErrFieldUnavailable = 18;
inline constexpr int kErrFieldNotFound = 27;
inline constexpr int kErrFieldType = 28;
inline constexpr int kErrTruncated = 30;
inline constexpr int kErrRecordTooBig = 31;
inline constexpr int kErrNoIndex = 63;
inline constexpr int kErrMemoCorrupt = 78;

// Records longer than this are never changed.
inline constexpr uint32_t kRecordChangeMax = 20480;
// The deletion mark written into records; any other byte but a blank reads
// as deleted too.
inline constexpr char kDeletedMark = '*';

// No controlling order: the area moves by record number.
inline bool natural_order(const WorkArea* a) {
  return a->controllingOrder == 0 || a->orders[a->controllingOrder - 1] == nullptr;
}

// Slot 1: opens the table as a new area (Open).
int dbf_open(const char* driverFile, const AreaMethods* methods, uint8_t area, const char* name,
             uint32_t nameLength, const char* alias, const char* sql, uint32_t sqlLength, uint8_t readOnly,
             uint8_t shareMode);
// Slots 3, 4 and 6: the flush, the close (nothing for an empty slot) and
// ZAP in place.
void dbf_flush(uint8_t area);
void dbf_close(uint8_t area);
void dbf_zap(uint8_t area);

// A descriptor as a field entry and back: the name upper-cased, bytes 12-15
// written as zero.
void desc_to_field(const DbfFieldDesc& desc, AreaField& field);
void field_to_desc(const AreaField& field, DbfFieldDesc& desc);

// Points each field at its bytes in the current record.
void fields_bind(WorkArea* area);
// Makes `bytes` the current record: a loaded memo is given back first, then
// the fields are bound to it.
void record_at(WorkArea* area, char* bytes);
// Reads the window from record n (an empty table stands at the phantom
// record with BOF set): false on a short read.
bool window_fill(WorkArea* area, int64_t n);
// The same, a short read raising run-time error 12 with the alias.
void window_read(WorkArea* area, int64_t n);
// Writes a changed window back (the table then counts as changed): false
// on a short write. window_write raises error 20 for it.
bool window_write_quiet(WorkArea* area);
void window_write(WorkArea* area);
// Shared areas: the file's header, read under the update lock and adopted
// when the file counts more records than the area knows.
void dbf_refresh_header(WorkArea* area);
// The header copy at offset 0, and the end-of-file mark behind the last
// record: false on a short write. A shared area, holding the update lock,
// reads the file's header first: when the file counts more records than
// the area knows, the area adopts the file's header and writes nothing.
bool dbf_write_header_quiet(WorkArea* area);
bool dbf_write_end_mark_quiet(WorkArea* area);
// Today's date into the header copy.
void dbf_stamp_today(DbfHeader& header);

// The phantom record of the area, without its relations: EOF set, the
// record number one past the count, the blank record current.
void phantom_bare(WorkArea* area);
// Record n of a table in natural order made current, the window refilled
// around it when n lies outside; n must be a record of the table.
void dbf_goto_record(WorkArea* area, int64_t n);

// Slots 7, 13-17, 22 and 26: the moves.
void dbf_gophantom(uint8_t area);
void dbf_gotop(uint8_t area);
void dbf_gobottom(uint8_t area);
void dbf_gotorec(int64_t record, uint8_t area);
int dbf_skipnext(uint8_t area);
int dbf_skipprev(uint8_t area);
int dbf_skipfiltered(uint8_t area, int direction);
void dbf_seek(uint8_t area, const char* key, uint32_t keyLength);

// Slot 11: the field's value in the value register; 0 when the area holds
// no table or has no field of that name.
int dbf_fieldget(uint8_t area, const char* field);
// Slots 12, 18-21 and 27: the changes.
void dbf_fieldput(uint8_t area, const char* field, const uint8_t* value);
int dbf_append_blank(uint8_t area);
void dbf_delete(uint8_t area);
void dbf_recall(uint8_t area);
int dbf_deleted(uint8_t area);
void dbf_replace(uint8_t area, void (*assign)(void* context), void* context);

// A table definition being built for CREATE and COPY STRUCTURE: the header
// and the fields in order.
struct TableDefinition {
  DbfHeader header;
  std::vector<AreaField> fields;
};

// Version 3, today's date, no records, header length 33, record length 1.
void dbf_header_init(TableDefinition& definition);
// A field entry: the name cut to 10 characters, trailing blanks removed.
AreaField field_def_make(const char* name, size_t nameLength, char type, uint8_t length, uint8_t decimals);
// Appends the field, growing the header and record lengths. False for a
// name already in the definition (error 77 with the name) and for a table
// whose lengths would not fit the header (error 72), deferred (see
// deferred_error.h).
bool field_def_add(TableDefinition& definition, const AreaField& field);
// The width of a field of the type letter whatever the definition asks
// for: D 8, L 1, M 10; 0 for C and N, which take their own; -1 for a letter
// that is no field type.
int field_fixed_length(char letter);
// Creates the table file of the definition under `name` (at most 64
// characters, placed under SET DEFAULT), and its memo file when it has a
// memo field; `records`, when given, holds the bytes of its first records.
// The placed name comes back in *placedName. False with the error
// deferred: 72 with the file item for a name refused, a file open in an
// area or one that cannot be created; 20 for a short write; 76 for a memo
// file that cannot be created.
bool dbf_create_file(const std::string& name, const uint8_t* file, const TableDefinition& definition,
                     const std::vector<uint8_t>* records = nullptr, std::string* placedName = nullptr);
// Slots 2 and 50.
void dbf_create_arrays(const char* driverFile, const AreaMethods* methods, const uint8_t* file,
                       const uint8_t* names, const uint8_t* types, const uint8_t* lengths,
                       const uint8_t* decimals);
void dbf_copy_structure(uint32_t fieldCount, const uint8_t* designator, const uint8_t* target,
                        const VmWord* fields);
// Slot 5: PACK.
void dbf_pack(const uint8_t* designator, const uint8_t* keepBackup, char kind);
// Slots 51-53: structure tables.
void dbf_copy_structure_extended(const uint8_t* target, const uint8_t* designator);
void dbf_create_structure(const char* driverFile, const AreaMethods* methods, const uint8_t* file);
void dbf_create_from(const char* driverFile, const AreaMethods* methods, const uint8_t* file,
                     const uint8_t* structure);

// The memo file of a table: the name with the text after the last "." of
// its last component replaced by "DBT", or "dbt" when that text holds a
// small letter (".DBT" appended when there is none).
std::string memo_file_name(const std::string& table);
