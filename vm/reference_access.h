// Reference access: resolving a reference to a variable, an element or a field, and loading what it names into the value register.
//
// Fields belong to the work areas of the data layer, which fills in the
// field hooks; until it does, no field exists and a name is only ever a
// memory variable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct StoredValue;

struct FieldHooks {
  // Loads field `name` of work area `area` (255: the current one) into the
  // value register (length -1 for NULL); false when there is no such field.
  bool (*load)(const char* name, uint8_t area);
  // SET PRECEDENCE: true when memory variables are found before fields.
  bool (*memvars_first)();
  // The work area an alias names, or -1.
  int (*area_of)(const char* alias);
  // Closes every work area.
  void (*close_all)();
  // The type letter of field `name` of work area `area` (255: the current
  // one), 'M' for a memo field; 0 when there is no such field.
  char (*type_of)(const char* name, uint8_t area);
};

// `noCurrentTable`, when given, answers true while the current work area has
// no table, so that `load` finds no field there by any name.
void field_set_hooks(const FieldHooks& hooks, bool (*noCurrentTable)() = nullptr);
// The hooks, read inline by the variable reads of compiled code.
extern FieldHooks fieldHooks;
extern bool (*fieldNoCurrentTable)();
inline const FieldHooks& field_hooks() { return fieldHooks; }

// The field list of a work area, as AFIELDS and MFIELDS show it.
struct FieldDesc {
  std::string name;
  char type;  // the type letter
  uint32_t length;
  uint32_t decimals;
};
struct FieldListing {
  std::string alias;
  std::vector<FieldDesc> fields;
};
// The fields of the current work area (designator null) or of the one the
// designator argument names; false when no table is open there. Until the
// data layer installs it, no table is open anywhere.
using FieldListQuery = bool (*)(const uint8_t* designator, FieldListing* out);
void field_set_list(FieldListQuery query);
FieldListQuery field_list();

// Results of ref_fetch.
inline constexpr int kFetchNone = 0;
inline constexpr int kFetchVariable = 1;
inline constexpr int kFetchField = 2;

// For storing: 1 with the variable's cell current, 0 when it has no value.
// Tags outside 11..17: run-time error 2; a field with an alias: 13; an array
// name or inline name: 17; an element as for var_cell, except that one
// subscript fewer than the dimensions makes the array variable current.
int ref_resolve(const uint8_t* reference);
// For reading: kFetchVariable (cell current), kFetchField (value in the
// register) or kFetchNone.
int ref_fetch(const uint8_t* reference);

// The type letter of the field a reference names, by its name and work area
// as ref_fetch finds it; 0 when no field has that name.
char ref_field_type(const uint8_t* reference);

// Loads the current cell into the register; its data pointer. A NULL value
// loads as type 10 of length 0 with the text ".NULL.".
char* cell_load();
// The current cell's data, or the register's when the value came from no cell.
char* cell_data();
// Loads a cell's value into the register and makes it current.
char* value_load(StoredValue* value);

// The display name of a reference: a field or variable its name, a LOCAL
// or STATIC variable its own name with " {Local}" or " {Static}". The text
// lives until the next call.
const char* ref_name(const uint8_t* reference);
