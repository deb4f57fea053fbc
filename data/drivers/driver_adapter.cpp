// The driver adapter's table of operations.
#include "data/drivers/driver_adapter.h"

#include "data/areas/area_methods.h"

namespace {

bool initialised = false;

// Nothing to set up yet for driver areas; the flag keeps Init to once.
void adapter_init() {
  if (initialised) return;
  initialised = true;
}

constexpr AreaMethods make_adapter_methods() {
  AreaMethods m = kStopGapMethods;
  m.Init = adapter_init;
  return m;
}

constexpr AreaMethods kAdapterMethods = make_adapter_methods();

}  // namespace

const AreaMethods& adapter_methods() { return kAdapterMethods; }
