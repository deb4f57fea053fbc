// The runtime's WeldHost.
#include "data/drivers/runtime_host.h"

#include "data/areas/area_table.h"
#include "data/drivers/weld_host.h"
#include "vm/run_error.h"

namespace {

constexpr int kErrDriver = 201;
// The driver's own text keeps this much of itself on the error page.
constexpr uint32_t kDriverTextCut = 498;

class RuntimeHost final : public WeldHost {
 public:
  [[noreturn]] void Error(const char* text) noexcept override { rt_error_longtext(kErrDriver, text, kDriverTextCut); }
  uint8_t CurrentArea() noexcept override {
    areas_init();
    return areas().currentArea;
  }
  int32_t Echo(int32_t value) noexcept override { return value; }
};

RuntimeHost host;

}  // namespace

WeldHost* drv_host() { return &host; }
