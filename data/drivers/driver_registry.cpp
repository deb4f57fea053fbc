// The registry of loaded driver files.
#include "data/drivers/driver_registry.h"

#include <string>

namespace {

struct DriverEntry {
  // Empty: free.
  std::string fileName;
  WeldDriver* driver = nullptr;
};

DriverEntry entries[kDriverEntries];
int count = 0;

}  // namespace

WeldDriver* drv_lookup(const char* fileName) {
  for (int i = 0; i < count; ++i)
    if (!entries[i].fileName.empty() && entries[i].fileName == fileName) return entries[i].driver;
  return nullptr;
}

void drv_remember(const char* fileName, WeldDriver* driver) {
  int at = -1;
  for (int i = 0; i < count && at < 0; ++i)
    if (entries[i].fileName.empty()) at = i;
  if (at < 0) {
    if (count + 1 >= kDriverEntries) return;
    at = count++;
  }
  entries[at] = {fileName, driver};
}

int drv_count() { return count; }
