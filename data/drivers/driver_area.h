// The driver adapter's own steps, shared by its units: opening an area through a driver, and the slots that other slots take.
//
// A driver area is a WorkArea of engine kind 2 without record buffers: the
// driver keeps the table's position, flags and rows, the WorkArea the
// area's name, fields, lock kind, FOUND, filter, relations and LOCATE
// state. Slots take the area index like the DBF engine's; a slot that
// finds no table in the area does nothing, or raises error 42 where a
// command must have one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/areas/work_area.h"
#include "data/drivers/weld_driver.h"
#include "vm/call_convention.h"

struct AreaMethods;

// Errors of the adapter.
inline constexpr int kErrCannotOpen = 11;
inline constexpr int kErrFieldUnavailable = 18;
inline constexpr int kErrFieldNotFound = 27;
inline constexpr int kErrFieldType = 28;
inline constexpr int kErrCannotIndex = 38;
inline constexpr int kErrNoIndex = 63;
inline constexpr int kErrCreateTable = 72;
inline constexpr int kErrNotExclusive = 79;
inline constexpr int kErrBlockRegistry = 90;
inline constexpr int kErrDriver = 201;
inline constexpr int kErrReplaceFailed = 210;
inline constexpr int kErrIndexOpen = 132;

// Share modes of AreaMethods::Open.
inline constexpr uint8_t kShareDefault = 0;
inline constexpr uint8_t kShareExclusive = 1;
inline constexpr uint8_t kShareShared = 2;

// Opens the table `name` through the driver as area `area` (empty before):
// the driver is asked to open the resolved file name with the SQL text, the
// area is built from what it describes and enters its slot. 1 opened, 0
// when the driver refused (nothing is left behind). `sql` empty: "SELECT *
// FROM " and the name, for a name that is a plain identifier only; any
// other name is run-time error 11 and nothing reaches the driver.
int adp_open(WeldDriver* driver, const AreaMethods* methods, uint8_t area, std::string_view name,
             const char* alias, std::string_view sql, uint8_t readOnly, uint8_t shareMode);
// True for a letter or "_", then letters, digits and "_".
bool adp_plain_identifier(std::string_view name);

// The slot of Open: the driver loaded, then adp_open.
int adp_open_slot(const char* driverFile, const AreaMethods* methods, uint8_t area, const char* name,
                  uint32_t nameLength, const char* alias, const char* sql, uint32_t sqlLength, uint8_t readOnly,
                  uint8_t shareMode);

// The slots, as the adapter's table holds them.
void adp_close(uint8_t area);
int adp_current_order(WorkArea* area);
void adp_gophantom(uint8_t area);
void adp_gotop(uint8_t area);
void adp_gobottom(uint8_t area);
void adp_gotorec(int64_t record, uint8_t area);
int adp_skipnext(uint8_t area);
int adp_skipprev(uint8_t area);
int adp_skipfiltered(uint8_t area, int direction);
int adp_fieldget(uint8_t area, const char* field);
void adp_fieldput(uint8_t area, const char* field, const uint8_t* value);
int adp_append_blank(uint8_t area);
void adp_replace(uint8_t area, void (*assign)(void* context), void* context);
void adp_seek(uint8_t area, const char* key, uint32_t keyLength);
void adp_set_order(uint8_t area, const uint8_t* order);
void adp_set_order_number(uint8_t area, int order);
int adp_open_index(uint8_t area, const char* file, uint32_t fileLength, const uint8_t* key,
                   const uint8_t* condition, const uint8_t* unique);
int adp_create_index(uint8_t area, const char* file, const char* order, const uint8_t* key,
                     const uint8_t* condition, char option);
void adp_create_arrays(const char* driverFile, const AreaMethods* methods, const uint8_t* file,
                       const uint8_t* names, const uint8_t* types, const uint8_t* lengths, const uint8_t* decimals);
void adp_copy_structure(uint32_t fieldCount, const uint8_t* designator, const uint8_t* target,
                        const VmWord* fields);
void adp_copy_structure_extended(const uint8_t* target, const uint8_t* designator);
void adp_create_structure(const char* driverFile, const AreaMethods* methods, const uint8_t* file);
void adp_create_from(const char* driverFile, const AreaMethods* methods, const uint8_t* file,
                     const uint8_t* structure);

// A letter a new table's field is described by (upper case): the letter it
// is created as, its length (0: the given one) and whether it takes the
// given decimals.
struct CreateLetter {
  char letter;
  char createdAs;
  uint8_t length;
  bool decimals;
};
// The row of a letter, or null for a letter no table takes.
const CreateLetter* adp_create_letter(char letter);
// One field description: the name cut to 99 characters and upper-cased.
WeldCreateRecord adp_create_record(const char* name, size_t nameLength, char letter, int length, int decimals);
// Creates the table `name` through the driver; refused: run-time error 72
// with the name.
void adp_create(WeldDriver* driver, const char* name, const std::vector<WeldCreateRecord>& fields);

// Whether the current record shows under SET DELETED and the filter; the
// filter runs with the area current.
bool adp_visible(WorkArea* area);
