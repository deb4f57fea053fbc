// ADIR, MDIR, AFIELDS and MFIELDS: directory entries and field lists into arrays.
#include "builtins/array_listings.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/directory_search.h"
#include "base/file_attributes.h"
#include "base/file_name_rules.h"
#include "base/os_file.h"
#include "base/os_time.h"
#include "builtins/routine_args.h"
#include "vm/array_values.h"
#include "vm/date_time_text.h"
#include "vm/reference_access.h"
#include "vm/set_settings.h"
#include "vm/stack_results.h"
#include "vm/variable_store.h"

namespace {

// The longest mask ADIR and MDIR take; a longer one lists nothing.
constexpr size_t kMaskMax = 132;
constexpr uint32_t kDirColumns = 5;
constexpr uint32_t kFieldColumns = 4;

// One target array argument: where it is filled and how far it reaches.
struct Target {
  const uint8_t* reference = nullptr;
  bool given = false;  // passed and not NIL
  bool isArray = false;
  ArrayLevel level{};
};

Target target_of(const RoutineArgs& args, uint32_t i) {
  Target t;
  const uint8_t* item = args.item(i);
  t.reference = arr_reference(item);
  t.given = t.reference != nullptr;
  t.isArray = t.given && arr_level(t.reference, &t.level);
  return t;
}

// With `remake`, a plain variable becomes an array of n elements; an element
// reference, and every target without `remake`, keeps its array. The
// number of elements that can be filled.
uint32_t prepare(Target& t, uint32_t n, bool remake) {
  if (!t.given) return 0;
  if (remake && vi_tag(t.reference) != kTagElement) {
    arr_create1(t.reference, n - 1);
    t.isArray = arr_level(t.reference, &t.level);
  }
  return t.isArray ? t.level.count : 0;
}

void put_text(StoredValue* e, const std::string& text) {
  sv_release(e);
  sv_retype(e, kTagText, int32_t(text.size()), false);
  if (!text.empty()) std::memcpy(sv_data(e), text.data(), text.size());
}

void put_number(StoredValue* e, double n) {
  sv_release(e);
  sv_retype(e, kTagDouble, 8, false);
  e->number = n;
}

void put_date(StoredValue* e, const DateText& d) {
  sv_release(e);
  sv_retype(e, kTagDate, 8, false);
  std::memcpy(e->date, d.ymd, 8);
}

StoredValue* at(const ArrayLevel& l, uint32_t k) { return arr_at(l.array, l.first + k); }

// A directory entry's five values: name, size, date, time, attributes.
struct DirValues {
  std::string name;
  double size = 0;
  DateText date{};
  std::string time;
  std::string attributes;
};

std::vector<DirValues> list_entries(const std::string& mask) {
  std::vector<DirValues> out;
  for (std::string name = dir_first_name(mask); !name.empty(); name = dir_next_name()) {
    DirValues v;
    v.name = name;
    os::DirEntry entry;
    uint32_t err = 0;
    if (os::file_status(fpath_samedir(mask, name), entry, &err)) {
      v.size = double(entry.size);
      os::LocalTime t = os::local_time_of(entry.mtime);
      v.date = date_ymd2str(t.year, t.month, t.day);
      char time[kTimeTextSize];
      int n = time_hms2str(t.hour, t.minute, t.second, time);
      v.time.assign(time, size_t(n));
      entry.name = name;
      v.attributes = attribute_letters(entry);
    } else {
      std::memset(v.date.ymd, ' ', sizeof v.date.ymd);
    }
    out.push_back(std::move(v));
  }
  return out;
}

void put_dir_value(StoredValue* e, const DirValues& v, uint32_t column) {
  switch (column) {
    case 0: put_text(e, v.name); return;
    case 1: put_number(e, v.size); return;
    case 2: put_date(e, v.date); return;
    case 3: put_text(e, v.time); return;
    default: put_text(e, v.attributes); return;
  }
}

// The mask of ADIR and MDIR: "*" when absent or NIL; false when too long.
bool mask_of(const RoutineArgs& args, std::string& mask) {
  TextArg text = args.text(1);
  if (text.length() > kMaskMax || !name_fits(text.view(), kMaskMax)) return false;
  mask = text.length() == 0 ? "*" : std::string(text.view());
  return true;
}

// The entries the mask argument lists; false, with the result 0 pushed,
// for a mask that is refused.
bool listed_entries(const RoutineArgs& args, std::vector<DirValues>& entries) {
  std::string mask;
  if (!mask_of(args, mask)) {
    stk_pushnum(0);
    return false;
  }
  entries = list_entries(mask);
  return true;
}

VmWord adir(const VmWord* words, bool remake) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  std::vector<DirValues> entries;
  if (!listed_entries(args, entries)) return 0;
  uint32_t n = uint32_t(entries.size());
  if (n > 0) {
    for (uint32_t column = 0; column < kDirColumns; ++column) {
      Target t = target_of(args, column + 2);
      uint32_t reach = prepare(t, n, remake);
      for (uint32_t k = 0; k < n && k < reach; ++k) put_dir_value(at(t.level, k), entries[k], column);
    }
  }
  stk_pushnum(n);
  return 0;
}

// The field list of the area the designator names (null: the current one);
// empty when no table is open there.
std::vector<FieldDesc> fields_of(const uint8_t* designator) {
  FieldListing listing;
  FieldListQuery query = field_list();
  if (query == nullptr || !query(designator, &listing)) return {};
  // Under SET PRECEDENCE VARIABLES a field is shown with its alias.
  if (!set_settings().FieldsFirst())
    for (FieldDesc& f : listing.fields) f.name = listing.alias + "->" + f.name;
  return listing.fields;
}

void put_field_value(StoredValue* e, const FieldDesc& f, uint32_t column) {
  switch (column) {
    case 0: put_text(e, f.name); return;
    case 1: put_text(e, std::string(1, f.type)); return;
    case 2: put_number(e, f.length); return;
    default: put_number(e, f.decimals); return;
  }
}

VmWord afields(const VmWord* words, bool remake) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  std::vector<FieldDesc> fields = fields_of(args.count() == 5 ? args.item(5) : nullptr);
  uint32_t n = uint32_t(fields.size());
  Target targets[kFieldColumns];
  for (uint32_t column = 0; column < kFieldColumns; ++column) {
    targets[column] = target_of(args, column + 1);
    // AFIELDS_ counts no further than its shortest array reaches.
    if (!remake && targets[column].isArray && targets[column].level.count < n) n = targets[column].level.count;
  }
  if (n > 0) {
    for (uint32_t column = 0; column < kFieldColumns; ++column) {
      uint32_t reach = prepare(targets[column], n, remake);
      for (uint32_t k = n; k-- > 0;)
        if (k < reach) put_field_value(at(targets[column].level, k), fields[k], column);
    }
  }
  stk_pushnum(n);
  return 0;
}

// MDIR and MFIELDS: one array of n rows and `columns` columns made in the
// variable argument i; false when there is none to make.
bool make_table(const RoutineArgs& args, uint32_t i, uint32_t n, uint32_t columns, ArrayLevel* out) {
  Target t = target_of(args, i);
  if (!t.given || n == 0) return false;
  uint32_t highest[2] = {n - 1, columns - 1};
  arr_create(t.reference, 2, highest);
  return arr_level(t.reference, out);
}

}  // namespace

VmWord fn_adir_(const VmWord* words) { return adir(words, false); }
VmWord fn_adir(const VmWord* words) { return adir(words, true); }

VmWord fn_mdir(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  std::vector<DirValues> entries;
  if (!listed_entries(args, entries)) return 0;
  uint32_t n = uint32_t(entries.size());
  ArrayLevel l;
  if (make_table(args, 2, n, kDirColumns, &l))
    for (uint32_t k = 0; k < n; ++k)
      for (uint32_t column = 0; column < kDirColumns; ++column)
        put_dir_value(at(l, k * kDirColumns + column), entries[k], column);
  stk_pushnum(n);
  return 0;
}

VmWord fn_afields_(const VmWord* words) { return afields(words, false); }
VmWord fn_afields(const VmWord* words) { return afields(words, true); }

VmWord fn_mfields(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  std::vector<FieldDesc> fields = fields_of(args.count() == 2 ? args.item(2) : nullptr);
  uint32_t n = uint32_t(fields.size());
  ArrayLevel l;
  if (make_table(args, 1, n, kFieldColumns, &l))
    for (uint32_t k = n; k-- > 0;)
      for (uint32_t column = 0; column < kFieldColumns; ++column)
        put_field_value(at(l, k * kFieldColumns + column), fields[k], column);
  stk_pushnum(n);
  return 0;
}
