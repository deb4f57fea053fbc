// The virtual machine's host record: the module hand-over, the entry name and
// the calls through the table.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "base/log.h"
#include "vm/host_context.h"

namespace {

// Collects what fake_write gets. The fakes share it across tests, so a test that checks it clears
// it first.
std::string written;
int flushes = 0;

int fake_write(const char* bytes, int64_t n) {
  written.append(bytes, size_t(n));
  return 1;
}
void fake_flush() { ++flushes; }
void fake_none() {}
const QueryField* fake_fields() { return nullptr; }
int fake_count() { return 0; }
const char* fake_text() { return ""; }
int fake_page(const char*) { return 1; }

// The initialiser is positional: the eighth entry is the flush, and the first two are set to
// fake_none, so a call that lands on those leaves the count alone.
const HostTable kFake = {fake_none, fake_none, fake_write, fake_fields, fake_count,
                         fake_text, fake_text, fake_flush, fake_page};

TEST(HostContext, EntryNameFromTheModulePath) {
  // The entry name is the part after the last separator of either kind, cut at its first dot and
  // put in capitals: a.b.orbsp gives A. Dots in a directory name (v1.2) do not count, and code
  // page letters change case too (0x87 to 0x80).
  const std::pair<const char*, const char*> cases[] = {
      {"/cache/www/order.orbsp", "ORDER"},
      {"/cache/www/a.b.orbsp", "A"},
      {"/cache/www/list", "LIST"},
      {"C:\\cache\\shop\\Cart.orbsp", "CART"},
      {"/cache/v1.2/page.orbsp", "PAGE"},
      {"/cache/ma\x87\xa0.orbsp", "MA\x80\x86"},
      {"order.orbsp", "ORDER"},
  };
  TempDir dir;
  host_init(&kFake, 2048, dir.file("zepserver.log").c_str());
  for (const auto& [module, entry] : cases) {
    const char* vector[] = {"/bin/zepserver", module, "/data", nullptr};
    // The count leaves out the program name: 2 stands for the module and the data path. The next
    // test passes 3 with the same kind of vector and is refused.
    EXPECT_EQ(host_setmodule(2, vector), 1);
    EXPECT_STREQ(host_entry(), entry) << module;
  }
  EXPECT_EQ(host_memkb(), 2048);
  EXPECT_EQ(host_table(), &kFake);
  log_set_path("");
}

TEST(HostContext, AWrongCountIsLoggedWhateverTheLogKey) {
  TempDir dir;
  std::string log = dir.file("zepserver.log");
  host_init(&kFake, 1500, log.c_str());
  const char* vector[] = {"/bin/zepserver", "/cache/page.orbsp", "/data", nullptr};
  EXPECT_EQ(host_setmodule(3, vector), 0);
  EXPECT_STREQ(host_entry(), "");
  std::string text = read_file(log);
  // The log line's prefix varies, so the comparison starts after "] : ", which is four bytes long.
  EXPECT_EQ(text.substr(text.find("] : ") + 4), "invalid command line\r\n");
  log_set_path("");
}

TEST(HostContext, OutputGoesThroughTheTable) {
  host_init(&kFake, 1500, "");
  written.clear();
  flushes = 0;
  EXPECT_EQ(host_write("ab", 2), 1);
  EXPECT_EQ(host_write("cd", 2), 1);
  host_flush();
  EXPECT_EQ(written, "abcd");
  EXPECT_EQ(flushes, 1);
}

}  // namespace
