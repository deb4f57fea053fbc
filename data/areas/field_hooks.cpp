// The field hooks of the virtual machine, filled by the work areas.
#include "data/areas/field_hooks.h"

#include <cstring>
#include <string>

#include "data/areas/area_methods.h"
#include "data/areas/area_table.h"
#include "data/areas/deferred_error.h"
#include "data/areas/designators.h"
#include "data/index/index_build.h"
#include "vm/reference_access.h"
#include "vm/set_settings.h"
#include "vm/value.h"

namespace {

bool memvars_first() { return !set_settings().FieldsFirst(); }

// The area an alias names, as the area argument rule finds it; -1 for none.
int area_of(const char* alias) {
  std::string item(1, char(kTagText));
  item += alias;
  item += '\0';
  uint8_t area = area_getareax(reinterpret_cast<const uint8_t*>(item.data()));
  return area == kNoArea ? -1 : area;
}

}  // namespace

namespace {

// The area a hook names: 255 the current one; null before the areas are
// first used or for an area without a table.
WorkArea* hook_area(uint8_t area, uint8_t* index) {
  if (!areas_initialised()) return nullptr;
  *index = area == kNoArea ? areas().currentArea : area;
  return area_at(*index);
}

}  // namespace

bool fld_fetch(const char* name, uint8_t area) {
  uint8_t index = 0;
  WorkArea* a = hook_area(area, &index);
  return a != nullptr && a->methods->FieldGet(index, name) != 0;
}

char fld_type(const char* name, uint8_t area) {
  uint8_t index = 0;
  WorkArea* a = hook_area(area, &index);
  const AreaField* f = a != nullptr ? area_field(a, name) : nullptr;
  return f != nullptr ? f->type : 0;
}

// A name finds no field in the current area while no table is open there.
bool no_current_table() {
  uint8_t index = 0;
  return hook_area(kNoArea, &index) == nullptr;
}

void areas_close_all() {
  // An index build that an error stopped leaves no tape and no unfinished
  // file behind.
  ixb_abandon();
  AreaTable& t = areas();
  // Every open goes through areas_init: before it, no slot holds a table.
  if (!t.initialised) {
    t.currentArea = 0;
    return;
  }
  // One area that cannot be written back keeps no other from closing.
  error_hold();
  for (int i = 0; i < kWorkAreas; ++i)
    if (WorkArea* a = t.areaTable[i]) a->methods->Close(uint8_t(i));
  t.currentArea = 0;
  error_release();
}

namespace {

// AFIELDS and MFIELDS: the fields of the current area, or of the one the
// designator names.
bool field_listing(const uint8_t* designator, FieldListing* out) {
  if (!areas_initialised()) return false;
  uint8_t index = designator == nullptr ? areas().currentArea : area_lookup(designator);
  const WorkArea* a = area_at(index);
  if (a == nullptr) return false;
  out->alias = a->alias;
  out->fields.clear();
  for (int32_t i = 0; i < a->fieldCount; ++i) {
    const AreaField& f = a->fields[i];
    out->fields.push_back({f.name, f.type, f.length, f.decimals});
  }
  return true;
}

}  // namespace

void areas_install_hooks() {
  field_set_hooks({fld_fetch, memvars_first, area_of, areas_close_all, fld_type}, no_current_table);
  field_set_list(field_listing);
}
