// Shared libraries: the file a library name stands for, loading, exported symbols and unloading.
#include "base/shared_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

const std::string kProbe = std::string(ZEP_TEST_LIBRARY_DIR) + "/extension_probe.so";

// True while the process has the file mapped.
bool mapped(const std::string& path) {
  std::string canonical = std::filesystem::canonical(path).string();
  return read_file("/proc/self/maps").find(canonical) != std::string::npos;
}

// True when `symbol` lies in the file `path` (a null symbol lies nowhere).
bool defined_in(void* symbol, const std::string& path) {
  Dl_info info;
  if (symbol == nullptr || dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return false;
  return std::filesystem::equivalent(info.dli_fname, path);
}

TEST(SharedLibrary, NamesStandForFilesBesideTheProgramInAnyCaseElseForTheLoadersSearch) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("sub"));
  write_file(dir.file("Tools.SO"), "");
  write_file(dir.file("sub/helper.so"), "");
  const std::string program = dir.file("zepserver");
  const std::pair<std::string, std::string> cases[] = {
      {"tools", dir.file("Tools.SO")},              // ".so" added, found in any case
      {"TOOLS.so", dir.file("Tools.SO")},
      {"missing", "missing.so"},                   // not beside: the loader's search
      {"libm.so.6", "libm.so.6"},                  // an extension of its own is kept
      {dir.file("sub/HELPER"), dir.file("sub/helper.so")},  // a path: no search
      {dir.path() + "\\sub\\helper", dir.file("sub/helper.so")},
      {std::string("a\0b", 3), ""},
      {"", ""},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(os::library_file(name, program), file) << name;
  // A program path without a directory leaves every bare name to the loader.
  EXPECT_EQ(os::library_file("tools", "zepserver"), "tools.so");
}

TEST(SharedLibrary, NeverFromTheCurrentDirectory) {
  TempDir dir;
  std::filesystem::copy_file(kProbe, dir.file("only_here.so"));
  InDirectory in(dir.path());
  std::string file = os::library_file("only_here", "/nowhere/zepserver");
  std::string error;
  void* library = os::library_open(file, error);
  EXPECT_EQ(file, "only_here.so");
  EXPECT_EQ(library, nullptr);
  EXPECT_NE(error.find("only_here.so"), std::string::npos) << error;
}

TEST(SharedLibrary, LoadsFindsItsEntryAndUnloadsWhenTheLastLoadIsGivenBack) {
  // The library notes its unloading in the current directory.
  TempDir dir;
  InDirectory in(dir.path());
  std::string error;
  void* first = os::library_open(kProbe, error);
  ASSERT_NE(first, nullptr) << error;
  void* second = os::library_open(kProbe, error);
  EXPECT_EQ(second, first);
  EXPECT_NE(os::library_symbol(first, "Oedll"), nullptr);
  EXPECT_EQ(os::library_symbol(first, "Weld"), nullptr);
  // Nothing of the C++ runtime inside it is visible from outside (a build
  // with sanitizers finds operator new in their runtime, which the library
  // binds).
  EXPECT_FALSE(defined_in(os::library_symbol(first, "_Znwm"), kProbe));
  os::library_close(second);
  EXPECT_TRUE(mapped(kProbe));
  os::library_close(first);
  EXPECT_FALSE(mapped(kProbe));
  EXPECT_EQ(read_file(dir.file("extension_probe.calls")), "unloaded\n");
}

TEST(SharedLibrary, AFileThatIsNoLibraryGivesTheLoadersText) {
  TempDir dir;
  write_file(dir.file("broken.so"), "not a library");
  std::string error;
  EXPECT_EQ(os::library_open(dir.file("broken.so"), error), nullptr);
  EXPECT_NE(error.find("broken.so"), std::string::npos) << error;
  EXPECT_EQ(os::library_open("", error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
