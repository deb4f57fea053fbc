// The test disassembler: operands the lists do not record are marked, and
// code it cannot decode is reported with the lines before it.
#include "tests/tools/disassembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/core/build_area.h"
#include "tests/compiler/emit_fixture.h"

namespace {

using namespace emitfix;

TEST_F(Emit, DisassemblerMarksOperandsTheListsLack) {
  const uint8_t raw[] = {3, 1, 0, 0, 0, 2, 0, 0, 0, 0};  // CALLEXT #1, PUSHDA @0
  ASSERT_EQ(cg_pushtext("t"), 0);
  ASSERT_EQ(pb_bytes(raw, sizeof raw), 0);
  EXPECT_EQ(lines(), (Lines{"0 PUSHDA @0 text4 \"t\"", "5 CALLEXT #1 [unlisted]",
                            "10 PUSHDA @0 text4 \"t\" [unlisted]"}));
}

TEST_F(Emit, DisassemblerStopsAtWhatItCannotDecode) {
  struct Case {
    std::vector<uint8_t> code;
    Lines want;
  } cases[] = {
      {{9, 12}, {"0 RET", "error: invalid code 12 at 1"}},
      {{9, 200}, {"0 RET", "error: invalid code 200 at 1"}},
      {{9, 0, 1, 2}, {"0 RET", "error: operand of PUSHW cut at 1"}},
      {{9, 8, 50, 0, 0, 0, 9}, {"0 RET", "1 BLOCK 50", "error: block at 1 runs past the code"}},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(pb_bytes(c.code.data(), uint32_t(c.code.size())), 0);
    std::vector<uint8_t> image = finish();
    Lines got = testtools::disassemble_image(image.data(), image.size());
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
