// Loading driver libraries in process: announcing, remembering by name, the checks of a loaded driver and the host's error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/drivers/driver_load.h"
#include "data/drivers/driver_registry.h"
#include "data/drivers/runtime_host.h"
#include "data/drivers/weld_driver.h"
#include "data/drivers/weld_host.h"
#include "support/test_support.h"
#include "vm/extension_registry.h"
#include "vm/vm_fixture.h"

namespace {

using namespace vmtest;

const std::string kDir = ZEP_TEST_LIBRARY_DIR;

// The file's name with the letters chosen by the bits of `variant` upper-cased,
// so that each variant is another name of the same file.
std::string spelled(const std::string& library, unsigned variant) {
  std::string name = library;
  for (size_t i = 0, bit = 0; i < name.size(); ++i)
    if (name[i] >= 'a' && name[i] <= 'z' && ((variant >> bit++) & 1)) name[i] = char(name[i] - 32);
  return kDir + "/" + name;
}

class DriverLoading : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    // Runs end inside the drivers' calls of the host.
    EndByJump();
  }
  void TearDown() override {
    xlib_freeall();
    VmTest::TearDown();
  }
  std::string calls(const char* library) { return read_file(dir_.file(std::string(library) + ".calls")); }

  // The drivers note their calls in the current directory.
  TempDir dir_;
  InDirectory in_{dir_.path()};
};

TEST_F(DriverLoading, ADriverIsLoadedAndAnnouncedOnceAndItsFunctionsRegistered) {
  std::string name = spelled("driver_probe.so", 0);
  WeldDriver* driver = drv_load(name.c_str());
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(driver->host, drv_host());
  EXPECT_EQ(drv_load(name.c_str()), driver);
  EXPECT_EQ(drv_lookup(name.c_str()), driver);
  EXPECT_EQ(calls("driver_probe"), "Notify(100)\nCheckHost(\"ZEP\")\ninit\n");
  EXPECT_EQ(xlib_registered(), 1);
  EXPECT_GE(xlib_findfunc("DRVHELLO"), 0);
}

TEST_F(DriverLoading, TwoNamesOfOneLibraryAreTwoEntriesEachAnnouncedItsFunctionsOnce) {
  WeldDriver* one = drv_load(spelled("driver_probe.so", 1).c_str());
  int count = drv_count();
  WeldDriver* other = drv_load(spelled("driver_probe.so", 2).c_str());
  EXPECT_EQ(one, other);
  EXPECT_EQ(drv_count(), count + 1);
  EXPECT_EQ(calls("driver_probe"), "Notify(100)\nCheckHost(\"ZEP\")\ninit\nNotify(100)\nCheckHost(\"ZEP\")\n");
  EXPECT_EQ(xlib_registered(), 1);
}

TEST_F(DriverLoading, AnotherInterfaceVersionIsRefusedAtEveryUseWithoutAReload) {
  std::string name = spelled("driver_old_version.so", 0);
  const char* refused = "ERROR R0202: WELD driver and host versions incompatible.";
  EXPECT_EQ(Ends([&] { drv_load(name.c_str()); }), refused);
  NextRun();
  EXPECT_EQ(Ends([&] { drv_load(name.c_str()); }), refused);
  EXPECT_EQ(calls("driver_old_version"), "Notify(100)\nCheckHost(\"ZEP\")\n");
}

TEST_F(DriverLoading, ADriverRefusingTheHostIsNotRemembered) {
  std::string name = spelled("driver_refusing_host.so", 0);
  const char* refused = "ERROR R0201: WELD driver: host not supported: ZEP";
  EXPECT_EQ(Ends([&] { drv_load(name.c_str()); }), refused);
  EXPECT_EQ(drv_lookup(name.c_str()), nullptr);
  NextRun();
  EXPECT_EQ(Ends([&] { drv_load(name.c_str()); }), refused);
  EXPECT_EQ(calls("driver_refusing_host"), "Notify(100)\nCheckHost(\"ZEP\")\nNotify(100)\nCheckHost(\"ZEP\")\n");
}

TEST_F(DriverLoading, AMissingLibraryOrOneWithoutTheDriverIsNotLoaded) {
  EXPECT_EQ(Ends([] { drv_load("nosuch_driver"); }), "ERROR R0200: WELD driver not loaded: NOSUCH_DRIVER : Not Found");
  NextRun();
  std::string extension = kDir + "/extension_probe.so";
  std::string expected = "ERROR R0200: WELD driver not loaded: ";
  for (char c : extension) expected += c >= 'a' && c <= 'z' ? char(c - 32) : c;
  EXPECT_EQ(Ends([&] { drv_load(extension.c_str()); }), expected + " : DLL Invalid");
}

TEST_F(DriverLoading, AFullRegistryUsesADriverWithoutRememberingIt) {
  // Names of the probe not used before, until 49 are remembered.
  unsigned variant = 64;
  while (drv_count() < kDriverEntries - 1) drv_load(spelled("driver_probe.so", variant++).c_str());
  std::string last = spelled("driver_probe.so", variant);
  std::filesystem::remove(dir_.file("driver_probe.calls"));
  drv_load(last.c_str());
  drv_load(last.c_str());
  EXPECT_EQ(drv_lookup(last.c_str()), nullptr);
  EXPECT_EQ(drv_count(), kDriverEntries - 1);
  EXPECT_EQ(calls("driver_probe"), "Notify(100)\nCheckHost(\"ZEP\")\nNotify(100)\nCheckHost(\"ZEP\")\n");
  // A remembered one is found without a word to the driver.
  drv_load(spelled("driver_probe.so", 64).c_str());
  EXPECT_EQ(calls("driver_probe"), "Notify(100)\nCheckHost(\"ZEP\")\nNotify(100)\nCheckHost(\"ZEP\")\n");
}

TEST_F(DriverLoading, TheHostKeeps498CharactersOfADriversErrorAndEchoes) {
  std::string text(600, 'x');
  std::string line = Ends([&] { drv_host()->Error(text.c_str()); });
  EXPECT_EQ(line, "ERROR R0201: WELD driver: " + std::string(498, 'x'));
  EXPECT_EQ(drv_host()->Echo(-123456), -123456);
}

}  // namespace
