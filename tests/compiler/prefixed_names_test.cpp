// The LOCAL and STATIC names of a procedure: composed run-time names, one
// entry per name, and the limits of the table's area.
#include "compiler/core/prefixed_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PrefixedNames, DeclaredNamesComposeWithTheProcedure) {
  std::vector<uint8_t> area(1024);
  pfx_init(area.data(), uint32_t(area.size()));
  pfx_setproc("SHOW");
  EXPECT_EQ(pfx_lookup("N"), nullptr);
  EXPECT_EQ(pfx_declare("N", kPfxLocal), 0);
  EXPECT_EQ(pfx_declare("N", kPfxStatic), 0);  // declared once: the first kind stays
  EXPECT_EQ(pfx_declare("COUNT", kPfxStatic), 0);
  EXPECT_STREQ(pfx_lookup("N"), "@SHOW:N");
  EXPECT_STREQ(pfx_lookup("COUNT"), "#SHOW:COUNT");
  EXPECT_EQ(pfx_lookup("COUNTS"), nullptr);
  // The next procedure starts afresh.
  pfx_reset();
  pfx_setproc("OTHER");
  EXPECT_EQ(pfx_lookup("N"), nullptr);
}

TEST(PrefixedNames, TheAreaBoundsEntriesAndNames) {
  for (uint32_t size : {1024u, 512u}) {
    std::vector<uint8_t> area(size);
    pfx_init(area.data(), size);
    uint32_t entries = size / kPfxBytesPerEntry;
    EXPECT_EQ(pfx_capacity(), entries);
    for (uint32_t i = 0; i < entries; ++i) EXPECT_EQ(pfx_declare(("V" + std::to_string(i)).c_str(), kPfxLocal), 0);
    EXPECT_EQ(pfx_declare("ONEMORE", kPfxLocal), 1) << size;
    EXPECT_EQ(pfx_declare("V0", kPfxLocal), 0);
  }
  // Names of 19 characters fill the pool exactly; a longer one no longer fits.
  std::vector<uint8_t> area(1024);
  pfx_init(area.data(), 1024);
  for (int i = 0; i < 35; ++i) ASSERT_EQ(pfx_declare((std::string(17, 'A') + char('A' + i / 26) + char('A' + i % 26)).c_str(), kPfxLocal), 0);
  EXPECT_EQ(pfx_declare(std::string(20, 'B').c_str(), kPfxLocal), 1);
  EXPECT_EQ(pfx_declare(std::string(19, 'B').c_str(), kPfxLocal), 0);
}

TEST(PrefixedNames, TheProcedureNameIsCutTo68Characters) {
  std::vector<uint8_t> area(1024);
  pfx_init(area.data(), 1024);
  pfx_setproc(std::string(80, 'P').c_str());
  pfx_declare("X", kPfxLocal);
  EXPECT_EQ(std::string(pfx_lookup("X")), "@" + std::string(68, 'P') + ":X");
}

}  // namespace
