// The registry of loaded driver files.
#include "data/drivers/driver_registry.h"

#include <string>

namespace {

struct DriverEntry {
  // Empty: free.
  std::string fileName;
  WeldDriver* driver = nullptr;
};

struct DriverRegistry {
  DriverEntry entries[kDriverEntries];
  // Entries in use from the start of the table.
  int count = 0;
};

// Made when a driver is first looked for, so a start writes none of it.
DriverRegistry& registry() {
  static DriverRegistry table;
  return table;
}

}  // namespace

WeldDriver* drv_lookup(const char* fileName) {
  for (int i = 0; i < registry().count; ++i) {
    const DriverEntry& e = registry().entries[i];
    if (!e.fileName.empty() && e.fileName == fileName) return e.driver;
  }
  return nullptr;
}

void drv_remember(const char* fileName, WeldDriver* driver) {
  int at = -1;
  for (int i = 0; i < registry().count && at < 0; ++i)
    if (registry().entries[i].fileName.empty()) at = i;
  if (at < 0) {
    if (registry().count + 1 >= kDriverEntries) return;
    at = registry().count++;
  }
  registry().entries[at] = {fileName, driver};
}

int drv_count() { return registry().count; }
