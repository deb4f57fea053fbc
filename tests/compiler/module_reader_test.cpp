// The test module reader itself: a damaged module is reported, never read
// past its end, and module_dump prints a good one readably.
#include "tests/tools/module_reader.h"

#include <gtest/gtest.h>

#include "driver_support.h"
#include "support/test_support.h"

namespace {

// Builds one small module with two procedures, SAMPLE and NEXT, and checks the module reader and
// the module_dump program against it. sample_module writes sample.orbsp into the caller's
// directory and returns its bytes; the inner scope destroys the bench before the file is read
// back. The first test damages copies of those bytes in memory, while the second runs the program
// on the file left in the directory.
std::vector<uint8_t> sample_module(const TempDir& dir) {
  std::string path = dir.file("sample.orbsp");
  {
    ProcedureBench bench(path);
    bench.procedure({"SAMPLE", 2, {"text"}, {"QOUT"}}, kEventMainProcedure);
    bench.procedure({"NEXT", 1, {"more"}, {"STR", "QOUT"}});
    bench.end_of_source();
    EXPECT_TRUE(bench.emit_and_finish());
  }
  std::string bytes = read_file(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(ModuleReader, EveryTruncationAndFieldDamageIsReported) {
  TempDir dir;
  std::vector<uint8_t> good = sample_module(dir);
  testtools::ModuleImage m;
  std::string error;
  ASSERT_TRUE(testtools::read_module(good, &m, &error)) << error;
  // Tries each proper prefix, from no bytes at all to one byte short of the whole.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
    EXPECT_FALSE(testtools::read_module(cut, &m, &error)) << n;
  }
  // Each header count and offset, and each table entry field, made wrong.
  std::vector<size_t> fields = {135, 139, 143, 147, 151, 155, 159};
  // Two procedures give two entries of 12 bytes, three 4-byte fields in each; the last offset
  // pushed is table_offset + 20.
  for (size_t e = 0; e < 2; ++e)
    for (size_t f = 0; f < 3; ++f) fields.push_back(m.table_offset + 12 * e + 4 * f);
  for (size_t at : fields) {
    for (uint32_t value : {1u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
      std::vector<uint8_t> bad = good;
      // Only the low byte of value counts here: 1 raises the byte by one, the other two values
      // lower it by one, modulo 256.
      bad[at] = uint8_t(bad[at] + value);
      // The field's fourth byte is left alone for 1, and XORed with 0x7F or 0xFF for the larger
      // values.
      bad[at + 3] = uint8_t(bad[at + 3] ^ (value >> 24));
      EXPECT_FALSE(testtools::read_module(bad, &m, &error)) << at << " " << value;
    }
  }
  std::vector<uint8_t> bad = good;
  bad[0] = 'x';
  EXPECT_FALSE(testtools::read_module(bad, &m, &error));
  bad = good;
  bad[111] = 1;
  EXPECT_FALSE(testtools::read_module(bad, &m, &error));
  bad = good;
  bad.push_back(0);
  EXPECT_FALSE(testtools::read_module(bad, &m, &error));
}

TEST(ModuleReader, DumpPrintsTheModule) {
  TempDir dir;
  std::vector<uint8_t> good = sample_module(dir);
  int status = -1;
  std::string out = run_command(std::string(MODULE_DUMP) + " " + dir.file("sample.orbsp"), &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("module: kind r, target 2"), std::string::npos) << out;
  EXPECT_NE(out.find("procedure SAMPLE: at 163"), std::string::npos) << out;
  EXPECT_NE(out.find("procedure NEXT:"), std::string::npos) << out;
  EXPECT_NE(out.find("extern 1: STR"), std::string::npos) << out;
  EXPECT_NE(out.find("kind 5 \"more\""), std::string::npos) << out;
  write_file(dir.file("cut.orbsp"), std::string(good.begin(), good.begin() + 200));
  out = run_command(std::string(MODULE_DUMP) + " " + dir.file("cut.orbsp"), &status);
  EXPECT_EQ(status, 1);
  // rfind limited to position 0 is a prefix test: the message must open the output.
  EXPECT_EQ(out.rfind("damaged module: ", 0), 0u) << out;
}

}  // namespace
