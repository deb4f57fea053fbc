// Shared libraries: the name rule, loading, exported symbols and unloading.
#include "base/shared_library.h"

#include <dlfcn.h>

#include <cstring>

#include "base/os_file.h"
#include "base/os_path.h"

namespace os {

std::string library_file(std::string_view name, std::string_view programPath) {
  if (name.empty() || std::memchr(name.data(), 0, name.size()) != nullptr) return std::string();
  std::string native = native_name(name);
  size_t slash = native.rfind('/');
  if (native.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) native += ".so";
  std::string found;
  if (slash != std::string::npos) {
    resolve_name(native, found);
    return found;
  }
  size_t programSlash = programPath.rfind('/');
  if (programSlash == std::string_view::npos) return native;
  std::string beside(programPath.substr(0, programSlash + 1));
  beside += native;
  // A file beside the program goes to the loader as a path, so it is loaded
  // from there and nowhere else; a bare name the loader looks for itself.
  if (resolve_name(beside, found) && path_exists(found)) return found;
  return native;
}

void* library_open(const std::string& file, std::string& error) {
  error.clear();
  if (file.empty()) {
    error = "no library name";
    return nullptr;
  }
  dlerror();
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* text = dlerror();
    error = text != nullptr ? text : file + ": cannot be loaded";
  }
  return library;
}

void* library_symbol(void* library, const char* symbol) {
  if (library == nullptr) return nullptr;
  dlerror();
  return dlsym(library, symbol);
}

void library_close(void* library) {
  if (library != nullptr) dlclose(library);
}

}  // namespace os
