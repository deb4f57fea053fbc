// The DBF engine's inner operations, shared by its units: the slots it fills and the steps behind them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/areas/work_area.h"
#include "data/dbf/dbf_format.h"
#include "vm/call_convention.h"

struct AreaMethods;

// Slot 1: opens the table as a new area (Open).
int dbf_open(const char* driverFile, const AreaMethods* methods, uint8_t area, const char* name,
             uint32_t nameLength, const char* alias, const char* sql, uint32_t sqlLength, uint8_t readOnly,
             uint8_t shareMode);
// Slot 4: closes the files and frees the area; nothing for an empty slot.
void dbf_close(uint8_t area);

// A descriptor as a field entry and back: the name upper-cased, bytes 12-15
// written as zero.
void desc_to_field(const DbfFieldDesc& desc, AreaField& field);
void field_to_desc(const AreaField& field, DbfFieldDesc& desc);

// Points each field at its bytes in the current record.
void fields_bind(WorkArea* area);
// Reads the window from record n (an empty table stands at the phantom
// record with BOF set): false on a short read.
bool window_fill(WorkArea* area, int64_t n);
// The same, a short read raising run-time error 12 with the alias.
void window_read(WorkArea* area, int64_t n);
// Shared areas: the file's header, adopted when the file counts more
// records than the area knows.
void dbf_refresh_header(WorkArea* area);

// Slots 7 and 15.
void dbf_gophantom(uint8_t area);
void dbf_gotorec(int64_t record, uint8_t area);
// Slot 11: the field's value in the value register; 0 when the area holds
// no table or has no field of that name.
int dbf_fieldget(uint8_t area, const char* field);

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
// Creates the table file of the definition under `name` (at most 64
// characters, placed under SET DEFAULT), and its memo file when it has a
// memo field. False with the error deferred: 72 with the file item for a
// name refused, a file open in an area or one that cannot be created; 20
// for a short write; 76 for a memo file that cannot be created.
bool dbf_create_file(const std::string& name, const uint8_t* file, const TableDefinition& definition);
// Slots 2 and 50.
void dbf_create_arrays(const char* driverFile, const AreaMethods* methods, const uint8_t* file,
                       const uint8_t* names, const uint8_t* types, const uint8_t* lengths,
                       const uint8_t* decimals);
void dbf_copy_structure(uint32_t fieldCount, const uint8_t* designator, const uint8_t* target,
                        const VmWord* fields);

// The memo file of a table: the name with the text after the last "." of
// its last component replaced by "DBT", or "dbt" when that text holds a
// small letter (".DBT" appended when there is none).
std::string memo_file_name(const std::string& table);
