// The extension registry: loading and releasing libraries, LOADOEDLL, FREEOEDLL and the search by name.
#include "vm/extension_registry.h"

#include <cmath>
#include <cstring>
#include <map>

#include "base/shared_library.h"
#include "vm/extension_params.h"
#include "vm/host_context.h"
#include "vm/library_loading.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/value_register.h"
#include "vm/xlib_object.h"

namespace {

// A linked value: function id in bits 0-15, entry in bits 16-21, the
// entry's registration (modulo 1024) in bits 22-31.
constexpr uint32_t kIdBits = 16;
constexpr uint32_t kEntryBits = 6;
constexpr uint32_t kSerialShift = kIdBits + kEntryBits;
constexpr uint32_t kSerialLimit = 1u << (32 - kSerialShift);
static_assert(kXlibEntries <= (1 << kEntryBits), "every entry fits its bits");

struct Entry {
  int32_t kind = kXlibFree;
  // The name LOADOEDLL was given; empty for a driver's library.
  std::string name;
  XlibObject* object = nullptr;
  void* library = nullptr;
  const void* driver = nullptr;
  // Registrations of this entry so far; an entry whose count would repeat
  // a value that a linked call may still hold is not used again.
  uint32_t serial = 0;
  bool retired = false;
  // The names the linker found, by function id, for the texts of errors.
  std::map<int32_t, std::string> functions;
};

// Made at the first use: a run that loads no library never builds the
// entries, whose texts and name lists a start would otherwise construct.
Entry& entry(int at) {
  static Entry entries[kXlibEntries];
  return entries[at];
}

int used = 0;

int entry_of(const XlibObject* object) {
  for (int i = 0; i < used; ++i)
    if (entry(i).kind != kXlibFree && entry(i).object == object) return i;
  return -1;
}

// The entry a new registration takes: the first free one below the count,
// else the one at the count; -1 when that would make the count reach 50.
int free_entry() {
  for (int i = 0; i < used; ++i)
    if (entry(i).kind == kXlibFree && !entry(i).retired) return i;
  for (int i = used; i + 1 < kXlibEntries; ++i)
    if (!entry(i).retired) return i;
  return -1;
}

[[noreturn]] void registry_full() { rt_error_text(kErrInternal, "TOO MANY OEDLL"); }

int take_entry(int32_t kind, XlibObject* object, void* library, const void* driver, const char* name) {
  int at = free_entry();
  if (at < 0) registry_full();
  Entry& e = entry(at);
  e.kind = kind;
  e.name = name;
  e.object = object;
  e.library = library;
  e.driver = driver;
  e.functions.clear();
  if (++e.serial == kSerialLimit - 1) e.retired = true;
  if (at >= used) used = at + 1;
  return at;
}

// Frees the entry first, so that an error the library raises while it ends
// cannot reach it twice, then ends and (for a loaded one) unloads the library.
void release(int at) {
  Entry& e = entry(at);
  XlibObject* object = e.object;
  void* library = e.kind == kXlibLoaded ? e.library : nullptr;
  e.kind = kXlibFree;
  e.object = nullptr;
  e.library = nullptr;
  e.driver = nullptr;
  e.name.clear();
  e.functions.clear();
  object->term();
  os::library_close(library);
}

// A number as the address it was made from; 0 for a value no address has.
uintptr_t number_address(double value) {
  if (!(value >= 1) || value >= 18446744073709551616.0 || value != std::floor(value)) return 0;
  return uintptr_t(value);
}

}  // namespace

XlibObject* xlib_load(const char* name, ParamApi* api, std::string& error) {
  error.clear();
  void* library = lib_load(name);
  if (library == nullptr) {
    error = lib_shown_name(name) + ".dll Not Found";
    return nullptr;
  }
  void* symbol = os::library_symbol(library, kXlibEntry);
  if (symbol == nullptr) symbol = os::library_symbol(library, kXlibEntryAlternate);
  if (symbol == nullptr) {
    os::library_close(library);
    error = lib_shown_name(name) + " : DLL Invalid";
    host_trace(error.c_str());
    return nullptr;
  }
  XlibObject* object = static_cast<XlibObject*>(symbol);
  if (entry_of(object) >= 0) {
    // Loaded already: the loader counted this load, the entry keeps its own.
    os::library_close(library);
    return object;
  }
  if (free_entry() < 0) {
    os::library_close(library);
    registry_full();
  }
  object->module = library;
  object->paramApi = api;
  object->init();
  return object;
}

void xlib_unload(XlibObject* object) {
  int at = entry_of(object);
  if (at >= 0) release(at);
}

void xlib_register(const void* driver, XlibObject* object) {
  if (object == nullptr || entry_of(object) >= 0) return;
  take_entry(kXlibDriver, object, nullptr, driver, "");
  object->module = nullptr;
  object->paramApi = xlib_paramapi();
  object->init();
}

int64_t xlib_findfunc(const char* name) {
  for (int i = 0; i < used; ++i) {
    Entry& e = entry(i);
    if (e.kind == kXlibFree) continue;
    int id = e.object->lookup(name);
    // A function id must fit its 16 bits to be called at all.
    if (id < 0 || id >= (1 << kIdBits)) continue;
    e.functions[id] = name;
    return int64_t(uint32_t(e.serial % kSerialLimit) << kSerialShift | uint32_t(i) << kIdBits | uint32_t(id));
  }
  return -1;
}

XlibFunction xlib_function(uint32_t value) {
  uint32_t at = (value >> kIdBits) & ((1u << kEntryBits) - 1);
  uint32_t serial = value >> kSerialShift;
  int32_t id = int32_t(value & ((1u << kIdBits) - 1));
  if (at >= uint32_t(used) || entry(at).kind == kXlibFree || entry(at).serial % kSerialLimit != serial)
    rt_error_text(kErrInternal, "OEDLL unloaded");
  Entry& e = entry(at);
  auto name = e.functions.find(id);
  return {e.object, id, name != e.functions.end() ? name->second.c_str() : ""};
}

void xlib_freeall() {
  for (int i = 0; i < used; ++i)
    if (entry(i).kind != kXlibFree) release(i);
  used = 0;
}

int xlib_registered() {
  int n = 0;
  for (int i = 0; i < used; ++i) n += entry(i).kind != kXlibFree;
  return n;
}

VmWord loadoedll(const VmWord* words) {
  const uint8_t* argument = word_item(words[0]);
  uint32_t length = 0;
  const char* chars = prm_getstr(argument, &length);
  std::string name(chars, length);
  for (int i = 0; i < used; ++i) {
    if (entry(i).kind == kXlibLoaded && entry(i).name == name) {
      stk_pushnum(double(reinterpret_cast<uintptr_t>(entry(i).object)));
      return 0;
    }
  }
  std::string error;
  XlibObject* object = name.find('\0') == std::string::npos ? xlib_load(name.c_str(), xlib_paramapi(), error)
                                                             : nullptr;
  if (object != nullptr && entry_of(object) < 0) take_entry(kXlibLoaded, object, object->module, nullptr, name.c_str());
  stk_pushnum(object != nullptr ? double(reinterpret_cast<uintptr_t>(object)) : 0.0);
  return 0;
}

VmWord freeoedll(const VmWord* words) {
  const uint8_t* argument = callflags_count(words[0]) > 0 ? word_item(words[1]) : nullptr;
  uintptr_t address = 0;
  uint8_t immediate[9];
  if (callflags_immediate(words[0], 0)) {
    // A small constant the compiler passed as the word itself: never an
    // address, but shown as the number it was.
    vi_putdouble(immediate, double(int32_t(words[1])));
    argument = immediate;
  } else if (prm_get(argument, kMaskNumber) == 0) {
    address = number_address(value_reg().number);
  }
  int at = -1;
  for (int i = 0; i < used && address != 0; ++i)
    if (entry(i).kind == kXlibLoaded && reinterpret_cast<uintptr_t>(entry(i).object) == address) at = i;
  if (at < 0) rt_error(kErrParamType, argument);
  release(at);
  stk_pushfalse();
  return 0;
}
