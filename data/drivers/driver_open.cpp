// Opening and closing a table through a driver: the SELECT a name becomes, the open flags, the area built from the driver's field descriptions.
//
// A name becomes SQL only as a plain identifier, so no text a program or a
// visitor gives can change what the statement does. A driver that refuses
// the open leaves the area empty without an error: the program sees USED()
// .F.. NETERR stays .F., since a driver has no share mode to refuse.
#include <cstring>
#include <new>
#include <string>

#include "base/arena.h"
#include "base/language_file_search.h"
#include "base/text.h"
#include "data/areas/area_table.h"
#include "data/drivers/driver_adapter.h"
#include "data/drivers/driver_area.h"
#include "data/drivers/driver_load.h"
#include "data/drivers/weld_driver.h"
#include "vm/run_error.h"
#include "vm/set_settings.h"

namespace {

constexpr char kSelectAll[] = "SELECT * FROM ";
// Open flags of the driver interface.
constexpr int kOpenShared = 8;
constexpr int kOpenReadOnly = 1;
constexpr int kOpenReadWrite = 3;
// A field description longer than a field entry holds is cut to it; a
// length or decimals beyond a byte are clamped, never cut to their low byte.
constexpr int kFieldByteMax = 255;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A name padded with blanks, as table fields hold names, is the name.
std::string_view without_trailing_blanks(std::string_view name) {
  size_t end = name.find_last_not_of(' ');
  return name.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

uint8_t clamp_byte(int n) { return uint8_t(n < 0 ? 0 : n > kFieldByteMax ? kFieldByteMax : n); }

// The area for `fields` fields, zeroed, the field entries behind the record.
WorkArea* make_area(int fields) {
  size_t bytes = sizeof(WorkArea) + size_t(fields) * sizeof(AreaField);
  void* block = vm_alloc(1, uint32_t(bytes));
  if (block == nullptr) return nullptr;
  std::memset(block, 0, bytes);
  WorkArea* a = new (block) WorkArea();
  a->fields = reinterpret_cast<AreaField*>(static_cast<char*>(block) + sizeof(WorkArea));
  return a;
}

void discard(WorkArea* a) {
  a->~WorkArea();
  arena_free(a);
}

// The field descriptions of the open table: false at the first the driver
// does not give.
bool describe_fields(WeldDriver* driver, WorkArea* a) {
  for (int32_t i = 0; i < a->fieldCount; ++i) {
    const char* name = nullptr;
    int type = 0, length = 0, decimals = 0;
    if (driver->FieldInfo(a->area, i, &name, &type, &length, &decimals) == 0) return false;
    AreaField& f = a->fields[i];
    size_t n = name != nullptr ? strnlen(name, kFieldNameMax) : 0;
    if (n > 0) std::memcpy(f.name, name, n);
    f.name[n] = 0;
    mem_upper(f.name, n);
    f.type = char(type);
    f.length = clamp_byte(length);
    f.decimals = clamp_byte(decimals);
    f.data = nullptr;
  }
  return true;
}

}  // namespace

bool adp_plain_identifier(std::string_view name) {
  if (name.empty() || !is_letter(name[0])) return false;
  for (char c : name)
    if (!is_letter(c) && !is_digit(c)) return false;
  return true;
}

int adp_open(WeldDriver* driver, const AreaMethods* methods, uint8_t index, std::string_view name,
             const char* aliasArg, std::string_view sql, uint8_t readOnly, uint8_t shareMode) {
  name = without_trailing_blanks(name);
  std::string statement(sql);
  if (statement.empty()) {
    if (!adp_plain_identifier(name)) rt_error_text(kErrCannotOpen, std::string(name).c_str());
    statement = kSelectAll;
    statement += name;
  }
  std::string file, base;
  if (!fname_defext(name, "dbf", file, &base)) rt_error_text(kErrCannotOpen, std::string(name).c_str());
  std::string placed = fpath_search(file);
  if (placed.empty()) rt_error_text(kErrCannotOpen, std::string(name).c_str());
  SetSettings& settings = set_settings();
  settings.netError = 0;
  bool shared =
      settings.network != 0 && (shareMode == kShareShared || (shareMode == kShareDefault && !settings.IsOn(kSetExclusive)));
  int flags = (shared ? kOpenShared : 0) + (readOnly ? kOpenReadOnly : kOpenReadWrite);
  driver->Open(index, placed.c_str(), statement.c_str(), int(statement.size()), flags);
  if (driver->errorFlag != 0) return 0;
  int count = driver->FieldCount(index);
  WorkArea* a = make_area(count < 0 ? 0 : count);
  if (a == nullptr) {
    driver->Close(index);
    rt_error(kErrNoMemory);
  }
  area_start_state(a);
  a->area = index;
  a->engine = kEngineDriver;
  a->methods = methods;
  a->driver = driver;
  a->shareMode = shared ? 'S' : 'E';
  a->readOnly = readOnly ? 1 : 0;
  a->found = 0;
  a->fileName = placed.c_str();
  std::string alias = aliasArg != nullptr && aliasArg[0] != 0 ? std::string(aliasArg) : base;
  if (alias.size() > size_t(kAliasMax)) alias.resize(kAliasMax);
  mem_upper(alias.data(), alias.size());
  std::memcpy(a->alias, alias.c_str(), alias.size() + 1);
  a->fieldCount = count < 0 ? 0 : count;
  // The area enters its slot only when it is whole: a description the
  // driver does not give closes the table again first.
  if (!describe_fields(driver, a)) {
    driver->Close(index);
    discard(a);
    rt_error_text(kErrInternal, "MapFieldInfo failed");
  }
  int orders = driver->OpenOrderCount(index);
  a->ordersOpen = clamp_byte(orders);
  areas().areaTable[index] = a;
  return 1;
}

int adp_open_slot(const char* driverFile, const AreaMethods* methods, uint8_t area, const char* name,
                  uint32_t nameLength, const char* alias, const char* sql, uint32_t sqlLength, uint8_t readOnly,
                  uint8_t shareMode) {
  std::string_view table = without_trailing_blanks(std::string_view(name, nameLength));
  std::string_view statement(sql != nullptr ? sql : "", sql != nullptr ? sqlLength : 0);
  // The name is checked before the driver is loaded: nothing reaches it
  // from a name that is refused.
  if (statement.empty() && !adp_plain_identifier(table)) rt_error_text(kErrCannotOpen, std::string(table).c_str());
  WeldDriver* driver = drv_load(driverFile);
  return adp_open(driver, methods, area, table, alias, statement, readOnly, shareMode);
}

void adp_close(uint8_t index) {
  WorkArea* a = area_at(index);
  if (a == nullptr) return;
  // The slot is empty before the driver is called, so a failure there is
  // never met again by the end of the run, which closes the other areas.
  areas().areaTable[index] = nullptr;
  a->driver->Close(index);
  area_free_blocks(a);
  a->locateActive = 0;
  discard(a);
}
