// A test extension exporting its object only under the alternate name "_Oedll".
#include <cstring>

#include "call_log.h"
#include "vm/param_api.h"
#include "vm/xlib_object.h"

namespace {

class Alternate final : public XlibObject {
 public:
  void init() noexcept override { call_log("extension_alternate.calls", "init"); }
  void term() noexcept override { call_log("extension_alternate.calls", "term"); }
  int lookup(const char* name) noexcept override { return std::strcmp(name, "ALTHELLO") == 0 ? 0 : -1; }
  void call(int) noexcept override { paramApi->returnText("alternate"); }
};

}  // namespace

extern "C" {
ZEP_LIBRARY_ENTRY Alternate _Oedll;
}
