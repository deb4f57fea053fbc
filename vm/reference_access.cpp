// Reference access: resolution for storing and reading, the field hooks, loads of cells and display names.
#include "vm/reference_access.h"

#include <cstring>

#include "vm/fast_paths.h"
#include "vm/run_error.h"
#include "vm/stored_value.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"

namespace {

// Finds the value behind a reference and presents it in the shared valueRegister. ref_resolve and
// ref_fetch only select: they point currentCell at a variable's value, or let the installed field
// hook load a field. cell_load then spreads the selected cell over the register's type, length,
// data and numbers, so it belongs after a successful fetch. Each load overwrites the one before.
FieldListQuery fieldList = nullptr;
ValueRegister& reg = valueRegister;

char nullText[] = ".NULL.";
char emptyText[] = "";

constexpr uint8_t kNoArea = 255;

int field_load(const char* name, uint8_t area) {
  if (fieldHooks.load == nullptr || name[0] == 0) return kFetchNone;
  // With no current cell, a later cell_load keeps reg.data as it stands instead of reloading the
  // variable used before.
  reg.currentCell = nullptr;
  return fieldHooks.load(name, area) ? kFetchField : kFetchNone;
}

int fetch_variable(const uint8_t* reference) { return ref_resolve(reference) ? kFetchVariable : kFetchNone; }

}  // namespace

ValueRegister valueRegister = {};
FieldHooks fieldHooks = {};
bool (*fieldNoCurrentTable)() = nullptr;

// NaN fails d == d, and the bounds lie just inside the int64_t range, where the cast is defined;
// anything else gives 0. The fraction is dropped toward zero: -3.7 gives -3.
int64_t number_whole(double d) { return d == d && d > -9.2e18 && d < 9.2e18 ? int64_t(d) : 0; }

void reg_numbers(double d) {
  int64_t whole = number_whole(d);
  reg.number = d;
  // The narrow forms wrap: 300 gives word 300 and byte 44, -1 gives 65535 and 255.
  reg.word = uint16_t(whole);
  reg.byte = uint8_t(whole);
}

void field_set_hooks(const FieldHooks& hooks, bool (*noCurrentTable)()) {
  fieldHooks = hooks;
  fieldNoCurrentTable = noCurrentTable;
  fast_calling_out();
}
void field_set_list(FieldListQuery query) { fieldList = query; }
FieldListQuery field_list() { return fieldList; }

int ref_resolve(const uint8_t* reference) {
  uint8_t tag = vi_tag(reference);
  if (!tag_is_reference(tag)) rt_error(kErrInternal, reference);
  switch (tag) {
    case kTagField:
      // A field reference resolves only with area 255, and then through its symbol like a
      // variable; one that names a work area is error 13.
      if (reference[5] != kNoArea) rt_error(13);
      break;
    case kTagArrayName:
    case kTagName:
      // A name carried as text is refused here; ref_fetch looks up a kTagName itself and never
      // passes it on.
      rt_error(17, reference);
    case kTagElement:
      reg.currentCell = var_element(reference, true);
      return 1;
    default:
      break;
  }
  VarCell* cell = var_symvalue(vi_u32(reference));
  // currentCell still holds the earlier selection in this case, so the result must be checked
  // before the register is read.
  if (cell == nullptr) return 0;
  reg.currentCell = &cell->value;
  return 1;
}

int ref_fetch(const uint8_t* reference) {
  switch (vi_tag(reference)) {
    case kTagField:
      if (reference[5] != kNoArea) return field_load(var_symname(vi_u32(reference)), reference[5]);
      return fetch_variable(reference);
    case kTagMemvar:
    case kTagArrayName:
    case kTagElement:
      return fetch_variable(reference);
    case kTagVariable:
    case kTagByRef:
    case kTagName:
      break;
    default:
      rt_error(kErrInternal, reference);
  }
  // A plain name: a memory variable or a field of the current work area, in
  // the order SET PRECEDENCE gives. A variable or by-reference tag carries
  // its symbol; only an inline name is looked up.
  bool inlineName = vi_tag(reference) == kTagName;
  // A negative id means the name has no symbol; cell stays null and only the field search is left.
  int32_t id = inlineName ? ref_symbol(reference) : int32_t(vi_u32(reference));
  VarCell* cell = id >= 0 ? var_symvalue(uint32_t(id)) : nullptr;
  // Without the hook, variables come first.
  bool memvarsFirst = fieldHooks.memvars_first == nullptr || fieldHooks.memvars_first();
  if (cell != nullptr && memvarsFirst) {
    reg.currentCell = &cell->value;
    return kFetchVariable;
  }
  // The name is wanted only for the field search.
  const char* name = inlineName ? reinterpret_cast<const char*>(reference + 1) : var_symname(vi_u32(reference));
  // field_load may clear currentCell even when it finds nothing, so the fallback to the variable
  // sets it afterwards.
  if (field_load(name, kNoArea) == kFetchField) return kFetchField;
  if (cell == nullptr) return kFetchNone;
  reg.currentCell = &cell->value;
  return kFetchVariable;
}

char ref_field_type(const uint8_t* reference) {
  if (fieldHooks.type_of == nullptr) return 0;
  switch (vi_tag(reference)) {
    case kTagField: return fieldHooks.type_of(var_symname(vi_u32(reference)), reference[5]);
    case kTagVariable:
    case kTagByRef: return fieldHooks.type_of(var_symname(vi_u32(reference)), kNoArea);
    case kTagName: return fieldHooks.type_of(reinterpret_cast<const char*>(reference + 1), kNoArea);
    default: return 0;
  }
}

char* value_load(StoredValue* v) {
  reg.currentCell = v;
  return cell_load();
}

char* cell_load() {
  StoredValue* v = reg.currentCell;
  if (v == nullptr) return reg.data;
  // The length alone marks a null, whatever type the cell has. The data reads ".NULL." but the
  // length is 0, so code going by length sees an empty text.
  if (v->length == kNullLength) {
    reg.type = kTagNull;
    reg.data = nullText;
    reg.length = 0;
    reg_numbers(0);
    return reg.data;
  }
  reg.type = v->type;
  reg.length = v->length;
  reg.data = v->type == kTagNil ? emptyText : sv_data(v);
  switch (v->type) {
    case kTagByte: reg_numbers(v->byte); break;
    case kTagWord: reg_numbers(v->word); break;
    case kTagDouble: reg_numbers(v->number); break;
    // Values of other types reset the numbers, so none linger from an earlier load.
    default: reg_numbers(0); break;
  }
  return reg.data;
}

char* cell_data() { return reg.currentCell != nullptr ? sv_data(reg.currentCell) : reg.data; }

const char* ref_name(const uint8_t* reference) {
  // The next call overwrites the result. The 16 spare bytes hold the longest suffix, " {Static}"
  // with 9 characters, and its NUL.
  static char text[kStoredNameLength + 16];
  const char* name = "";
  uint8_t tag = vi_tag(reference);
  if (tag_has_symbol(tag))
    name = var_symname(vi_u32(reference));
  else if (tag == kTagArrayName || tag == kTagName)
    name = reinterpret_cast<const char*>(reference + 1);
  const char* suffix = name[0] == kLocalMark ? " {Local}" : name[0] == kStaticMark ? " {Static}" : "";
  if (suffix[0] != 0) {
    const char* colon = std::strchr(name, ':');
    // The suffix is chosen first, since this step drops the mark together with everything up to
    // the colon: a local mark followed by "P:X" shows as "X {Local}".
    if (colon != nullptr) name = colon + 1;
  }
  size_t n = strnlen(name, kStoredNameLength);
  std::memcpy(text, name, n);
  std::strcpy(text + n, suffix);
  return text;
}
