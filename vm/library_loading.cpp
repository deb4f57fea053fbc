// Loading the libraries a program names.
#include "vm/library_loading.h"

#include "base/shared_library.h"
#include "base/text.h"
#include "vm/host_context.h"
#include "vm/run_state.h"

// Neither function changes the caller's name: loading passes it with vm_program() to the
// platform's file-name rule, and the shown form upper-cases its own copy.
void* lib_load(const char* name) {
  std::string loaderText;
  void* library = os::library_open(os::library_file(name, vm_program()), loaderText);
  if (library == nullptr) host_trace(loaderText.c_str());
  return library;
}

std::string lib_shown_name(const char* name) {
  std::string s(name);
  mem_upper(s.data(), s.size());
  return s;
}
