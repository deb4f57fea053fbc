// The names of the C++ runtime's last message. A program that ends on an
// exception nothing caught has the runtime write "terminate called after
// throwing an instance of" and the exception's type; the type is named as
// the compiler wrote it, so the program carries no demangler, whose tables
// hold addresses that the loader would rewrite at every start. The link
// sends the runtime's one call of the demangler here (--wrap).
#include <cstddef>

extern "C" char* __wrap___cxa_demangle(const char*, char*, size_t*, int* status) {
  // -2: not a name the demangler reads; the caller prints the name as it is.
  if (status != nullptr) *status = -2;
  return nullptr;
}
