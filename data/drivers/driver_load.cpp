// Loading driver libraries: drv_load, drv_open_file and the linker's driver hooks.
#include "data/drivers/driver_load.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/shared_library.h"
#include "data/areas/area_table.h"
#include "data/drivers/driver_registry.h"
#include "data/drivers/runtime_host.h"
#include "data/drivers/weld_driver.h"
#include "vm/extension_registry.h"
#include "vm/library_loading.h"
#include "vm/operand_text.h"
#include "vm/run_error.h"
#include "vm/run_state.h"

namespace {

constexpr int kErrNotLoaded = 200;
constexpr int kErrVersion = 202;
constexpr int kEventLoaded = 100;
constexpr const char* kHostWord = "ZEP";

uint32_t keptReference = 0;

VmWord empty_routine(const VmWord*) { return 0; }

}  // namespace

WeldDriver* drv_open_file(const char* fileName, WeldHost* host, std::string& message) {
  message.clear();
  // A remembered driver is returned at once, without being given the host or notified a second
  // time.
  if (WeldDriver* known = drv_lookup(fileName)) return known;
  void* library = lib_load(fileName);
  if (library == nullptr) {
    message = lib_shown_name(fileName) + " : Not Found";
    return nullptr;
  }
  // A library without the symbol stays loaded, as every driver library does.
  auto* driver = static_cast<WeldDriver*>(os::library_symbol(library, kWeldEntry));
  if (driver == nullptr) {
    message = lib_shown_name(fileName) + " : DLL Invalid";
    return nullptr;
  }
  // The host is set before the two calls below, so a driver that uses it while handling them finds
  // it in place.
  driver->host = host;
  driver->Notify(kEventLoaded);
  driver->CheckHost(kHostWord);
  // Remembered last, because CheckHost may end the run and such a driver must not be found by a
  // later lookup.
  drv_remember(fileName, driver);
  return driver;
}

WeldDriver* drv_load(const char* fileName) {
  std::string message;
  WeldDriver* driver = drv_open_file(fileName, drv_host(), message);
  if (driver == nullptr) {
    // The error ends the run without coming back: the text goes on the stack.
    char text[kOperandTextCut + 1];
    size_t length = std::min(message.size(), size_t(kOperandTextCut));
    std::memcpy(text, message.data(), length);
    text[length] = 0;
    // Swapping with an empty temporary frees the text's memory now, as the destructor will not run
    // once rt_error_text has left.
    std::string().swap(message);
    rt_error_text(kErrNotLoaded, text);
  }
  // Checked before the registration below, so a driver of another version never adds its function
  // library.
  if (driver->version != kWeldVersion) rt_error(kErrVersion);
  // Reached on later loads of a remembered driver too, so keeping to a single registration rests
  // with xlib_register.
  if (driver->funcLibrary != nullptr) xlib_register(driver, driver->funcLibrary);
  return driver;
}

void drv_area_error(int code, uint8_t area) { area_error(code, area); }

int64_t drv_findfunc(const char*) { return -1; }

VmRoutine drv_callref(uint32_t value) {
  keptReference = value;
  return empty_routine;
}

void drv_install_hooks() {
  // Starting from the current hooks keeps those this unit does not set.
  VmLinkHooks hooks = vm_link_hooks();
  hooks.drv_findfunc = drv_findfunc;
  hooks.drv_callref = drv_callref;
  vm_set_link_hooks(hooks);
}
