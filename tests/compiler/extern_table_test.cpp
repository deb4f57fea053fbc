// The extern-name table: one index per routine name in any case, and its two
// limits.
#include "compiler/core/extern_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ExternTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ext_init(offsets.data(), kExternNames, pool.data(), kExternPoolSize); }
  void TearDown() override { ext_reset(); }
  std::vector<uint32_t> offsets = std::vector<uint32_t>(kExternNames);
  std::vector<uint8_t> pool = std::vector<uint8_t>(kExternPoolSize);
};

TEST_F(ExternTableTest, NamesInAnyCaseShareOneIndex) {
  EXPECT_EQ(ext_add("qout"), 0);
  EXPECT_EQ(ext_add("CMD_DOX"), 1);
  EXPECT_EQ(ext_add("QOut"), 0);
  EXPECT_EQ(ext_count(), 2u);
  EXPECT_EQ(ext_poolsize(), 5u + 8);
  EXPECT_STREQ(ext_name(0), "QOUT");
  EXPECT_STREQ(ext_name(1), "CMD_DOX");
  EXPECT_STREQ(ext_name(2), "");
  EXPECT_EQ(ext_offsets()[1], 5u);
  ext_reset();
  EXPECT_EQ(ext_count(), 0u);
  EXPECT_EQ(ext_add("STR"), 0);
}

TEST_F(ExternTableTest, FullTableAndFullPool) {
  for (uint32_t i = 0; i < kExternNames; ++i) ASSERT_EQ(ext_add("R" + std::to_string(i)), int32_t(i));
  EXPECT_EQ(ext_add("ONE_MORE"), -1);
  EXPECT_EQ(ext_add("R77"), 77);  // a name entered before is still found
  ext_reset();
  // The index grows with the names: each is found again at every size.
  for (uint32_t i = 0; i < 3000; ++i) {
    ASSERT_EQ(ext_add("R" + std::to_string(i)), int32_t(i));
    ASSERT_EQ(ext_add("r" + std::to_string(i / 2)), int32_t(i / 2)) << i;
  }
  EXPECT_EQ(ext_count(), 3000u);
  ext_reset();
  // 1023 names of 100 bytes with their NULs leave 100 bytes, and a name may
  // not bring the pool to its size.
  std::string stem(94, 'N');
  for (int i = 0; i < 1023; ++i) ASSERT_GE(ext_add(stem + std::to_string(10000 + i)), 0) << i;
  EXPECT_EQ(ext_poolsize(), 1023u * 100);
  EXPECT_EQ(ext_add(std::string(99, 'X')), -1);
  EXPECT_EQ(ext_add(stem + "10005"), 5);
  EXPECT_EQ(ext_add(std::string(98, 'X')), 1023);
}

}  // namespace
