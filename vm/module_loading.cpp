// The page module and SET ORBLIB: loading during the run and the errors of a module that fails.
#include "vm/module_loading.h"

#include <string>

#include "base/file_table.h"
#include "vm/host_context.h"
#include "vm/module_loader.h"
#include "vm/run_error.h"
#include "vm/run_session.h"
#include "vm/value.h"
#include "vm/value_stack.h"

namespace {

constexpr uint32_t kMaxLibraryName = 260;

void silent_duplicate(const char*) {}

// The file is there but is not a module our compiler wrote for this runtime.
bool refused_as_damaged(int code) {
  return code == kLdrReadError || code == kLdrInvalid || code == kLdrVersion || code == kLdrTarget ||
         code == kLdrOtherTarget;
}

}  // namespace

void ldr_raise(int code, const char* path, const String& message) {
  switch (code) {
    case kLdrReadError: rt_error_text(kErrReadModule, path);
    case kLdrInvalid: rt_error_text(kErrCorrupt, path);
    case kLdrNoMemory: rt_error(kErrNoMemory);
    case kLdrFull: rt_error(kErrTooManyRoutines);
    case kLdrDuplicate: rt_error_text(kErrRedefined, message.Text());
    case kLdrVersion: rt_error(kErrObsolete);
    case kLdrTarget: rt_error(kErrNotForZep);
    case kLdrOtherTarget: rt_error(kErrForZep);
    default: rt_error(kErrInternal);
  }
}

void orb_loadpage(const char* modulePath) {
  int code = 0;
  String message;
  if (ldr_load(modulePath, &code, &message, silent_duplicate) == 0) return;
  if (refused_as_damaged(code)) host_damaged_module(modulePath);
  ldr_raise(code, modulePath, message);
}

VmWord cmd_storblib(const VmWord* words) {
  const uint8_t* argument = word_item(words[0]);
  const char* chars = nullptr;
  uint32_t length = 0;
  if (!value_text(argument, &chars, &length)) rt_error(kErrParamType, argument);
  if (length == 0) return 0;
  if (length > kMaxLibraryName) rt_error(kErrParamType, argument);
  std::string name = orb_defext(std::string(chars, length).c_str());
  // The module is opened where the language finds files, and that handle
  // is the one the loader keeps.
  int handle = fh_open(name.c_str(), "rs");
  if (handle <= 0) rt_error(kErrOpenFile, argument);
  int code = 0;
  String message;
  if (ldr_load_open(handle, name.c_str(), &code, &message, silent_duplicate) != 0)
    ldr_raise(code, name.c_str(), message);
  return 0;
}
