// Build area: the division of the buffer, the limits of every area, the
// header, constants and their sharing, the name pool and the finished layout.
#include "compiler/core/build_area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/compiler/build_area_support.h"

namespace {

using namespace pbtest;

// Drives the build area through its pb_ functions and checks their return codes, the counts they
// leave and the bytes of the finished object. The functions work on one shared current build, so a
// carve has to come first, and a new carve starts the build again from empty areas. Tests of
// limits stop at the counts, while tests of layout append code and constants, finish the object,
// copy it out and read it back through the code-object reader. Tagged operands then let the walk
// compare each constant reference with what the test asked for.
class BuildArea : public ::testing::Test {
 protected:
  void SetUp() override {
    // The non-zero fill keeps a byte that was left unwritten from passing as a zero. The size is
    // 69 header bytes plus 10000 to divide, so one hundredth is exactly 100 and the limits used
    // below are round numbers.
    buffer_.assign(10069, 0xEE);  // u = 10000, p = 100
    ASSERT_EQ(pb_carve(buffer_.data(), uint32_t(buffer_.size()), true), 0);
  }
  PbState state() {
    PbState s;
    pb_getstate(&s);
    return s;
  }
  // The areas point into this storage, so it must keep its place and size for as long as a build
  // uses it.
  std::vector<uint8_t> buffer_;
};

// With u the size less 69 and p = u / 100 rounded down, code gets 35p bytes, source 11p, data 25p,
// relocations and externs 8p each in 4-byte entries, and the pool 8p. The variable list takes what
// remains. For 306176 bytes, u = 306107 and p = 3061, which leaves 306107 - 95 * 3061 = 15312
// bytes, or 3828 entries.
TEST_F(BuildArea, BufferIsDividedInFixedShares) {
  struct Case {
    uint32_t size;
    uint32_t code, source, data, relocs, externs, varrefs, pool;
  } cases[] = {
      {10069, 3500, 1100, 2500, 200, 200, 125, 800},
      // A procedure: the 307200-byte work buffer less its last 1024 bytes.
      {306176, 107135, 33671, 76525, 6122, 6122, 3828, 24488},
      {1069, 350, 110, 250, 20, 20, 12, 80},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b(c.size);
    ASSERT_EQ(pb_carve(b.data(), c.size, true), 0);
    PbState s = state();
    EXPECT_EQ(s.code.base, b.data() + 69);
    EXPECT_EQ(s.code.capacity, c.code) << c.size;
    EXPECT_EQ(s.source.capacity, c.source) << c.size;
    EXPECT_EQ(s.data.capacity, c.data) << c.size;
    EXPECT_EQ(s.reloc.capacity, c.relocs) << c.size;
    EXPECT_EQ(s.externs.capacity, c.externs) << c.size;
    EXPECT_EQ(s.varrefs.capacity, c.varrefs) << c.size;
    EXPECT_EQ(s.pool.capacity, c.pool) << c.size;
    // The areas follow each other and end with the buffer.
    EXPECT_EQ(s.source.base, s.code.base + c.code);
    EXPECT_EQ(s.data.base, s.source.base + c.source);
    EXPECT_EQ(s.reloc.base, s.data.base + c.data);
    EXPECT_EQ(s.pool.base + c.pool, b.data() + c.size);
  }
  // A buffer of 68 bytes cannot even hold the 69-byte header.
  EXPECT_NE(pb_carve(buffer_.data(), 68, true), 0);
}

// An append is accepted while length + n stays below the capacity, so the last byte of an area is
// not used. In a code area of 3500, 3499 bytes fit and one more is refused; after 3496, a dword
// would reach 3500 and is refused, but reserving 3 still works. A refused append leaves the length
// alone.
TEST_F(BuildArea, AnAreaIsFullWhenAnAppendWouldReachItsCapacity) {
  std::vector<uint8_t> bytes(4000, 0x11);
  EXPECT_EQ(pb_bytes(bytes.data(), 3499), 0);
  EXPECT_NE(pb_byte(0), 0);
  EXPECT_EQ(pb_codepos(), 3499u);
  ASSERT_EQ(pb_carve(buffer_.data(), uint32_t(buffer_.size()), true), 0);
  EXPECT_EQ(pb_bytes(bytes.data(), 3496), 0);
  EXPECT_NE(pb_dword(7), 0);
  EXPECT_NE(pb_reserve(4), 0);
  EXPECT_EQ(pb_reserve(3), 0);
  EXPECT_EQ(pb_codepos(), 3499u);

  EXPECT_EQ(pb_srctext(bytes.data(), 1099), 0);
  EXPECT_NE(pb_srctext(bytes.data(), 1), 0);
  // Moving back by 99 gives 1000. Moving back by 1001 would make the length negative, so it is
  // refused and 1000 stays.
  EXPECT_EQ(pb_srcadvance(-99), 0);
  EXPECT_NE(pb_srcadvance(-1001), 0);
  EXPECT_EQ(state().source.length, 1000u);

  // A constant needs its kind byte and payload below the capacity.
  EXPECT_EQ(pb_data(bytes.data(), 2497), 0u);
  uint8_t one = 1;
  // Kind byte and payload take 2 bytes, 2497 to 2499. The next constant would need 2501 and a
  // single raw byte would reach 2500, so both are refused.
  EXPECT_EQ(pb_const(1, &one, 1), 2497u);
  EXPECT_EQ(pb_const(1, &one, 1), kObjNone);
  EXPECT_EQ(pb_data(bytes.data(), 1), kObjNone);
  EXPECT_EQ(pb_counts().data_length, 2499u);

  // The pool stores a terminating zero with each name: 798 + 1 = 799 is below 800, while "A" would
  // need two more bytes.
  std::string name(798, 'N');
  EXPECT_EQ(pb_poolname(name), 0u);
  EXPECT_EQ(pb_poolname("A"), kObjNone);
}

// Unlike the byte areas, the entry lists can be filled completely: 200 entries fit and the 201st
// is refused. The 200 dwords come first so that the positions 4 * i lie in written code.
TEST_F(BuildArea, ListsAndMarksReportWhenFull) {
  for (uint32_t i = 0; i < 200; ++i) ASSERT_EQ(pb_dword(i), 0);
  for (uint32_t i = 0; i < 200; ++i) ASSERT_EQ(pb_extref(4 * i), 0) << i;
  EXPECT_NE(pb_extref(0), 0);
  EXPECT_NE(pb_extadvance(1), 0);
  for (uint32_t i = 0; i < 200; ++i) ASSERT_EQ(pb_setref(4 * i, 0), 0) << i;
  EXPECT_NE(pb_setref(0, 0), 0);

  // A refused constant reference leaves data, code and lists as they were.
  PbCounts before = pb_counts();
  uint32_t code = pb_codepos();
  double d = 2.5;
  // Result 3 means the relocation list is full. The constant and the operand have to be undone by
  // then, or the code would hold an offset that no relocation entry covers.
  EXPECT_EQ(pb_constref(3, &d, 8), 3);
  EXPECT_EQ(pb_counts().data_length, before.data_length);
  EXPECT_EQ(pb_codepos(), code);

  for (int i = 0; i < kPbMarks; ++i) ASSERT_EQ(pb_mark(), i);
  EXPECT_EQ(pb_mark(), -1);
  pb_setmarks(0);
  pb_setmarklimit(20);  // the runtime's macro compiler
  for (int i = 0; i < 20; ++i) ASSERT_EQ(pb_mark(), i);
  EXPECT_EQ(pb_mark(), -1);
  // Raising the limit keeps the 20 marks already taken, so the next one gets index 20.
  pb_setmarklimit(kPbMarks);
  EXPECT_EQ(pb_mark(), 20);
}

// The number tells which step failed: 1 for the data area, 2 for the code operand, 3 for the
// relocation list. With 3496 code bytes the 4-byte operand does not fit, giving 2; with 2498 data
// bytes the 2-byte constant does not fit, giving 1 before any code is written.
TEST_F(BuildArea, ConstantReferenceFailuresAreNumbered) {
  std::vector<uint8_t> fill(3500, 0);
  ASSERT_EQ(pb_bytes(fill.data(), 3496), 0);
  uint8_t b = 9;
  EXPECT_EQ(pb_constref(1, &b, 1), 2);
  EXPECT_EQ(pb_counts().data_length, 0u);  // the constant was taken back
  ASSERT_EQ(pb_carve(buffer_.data(), uint32_t(buffer_.size()), true), 0);
  ASSERT_NE(pb_data(fill.data(), 2498), kObjNone);
  EXPECT_EQ(pb_constref(1, &b, 1), 1);
  EXPECT_EQ(pb_codepos(), 0u);
}

// The kind starts at 129; flag bit 0 adds 2 and flag bit 1 takes 1 away, so flags 3 give 129 + 2 -
// 1 = 130. The header call also places the name, a zero run-once byte and the source name in the
// data area.
TEST_F(BuildArea, HeaderKindFollowsTheFlags) {
  struct Case {
    uint8_t flags, kind;
  } cases[] = {{0, 129}, {1, 131}, {2, 128}, {3, 130}};
  for (const Case& c : cases) {
    ASSERT_EQ(pb_carve(buffer_.data(), uint32_t(buffer_.size()), true), 0);
    ASSERT_EQ(pb_header(c.flags, "MAIN", "pages/x.zep", 12), 0);
    ASSERT_EQ(pb_byte(kRet), 0);
    testtools::CodeObjectImage o = read(finish());
    EXPECT_EQ(o.kind, c.kind);
    EXPECT_EQ(o.data_text(o.name), "MAIN");
    EXPECT_EQ(o.data[o.run_once], 0);
    EXPECT_EQ(o.data_text(o.source_name), "pages/x.zep");
    EXPECT_EQ(o.line, 12u);
    EXPECT_EQ(o.spare, 0u);
    EXPECT_EQ(o.data_address, 0u);
  }
}

// Offset 0 is a valid place in the data, so unset offsets hold kObjNone instead. The image is the
// 69-byte header and one RET, 70 bytes.
TEST_F(BuildArea, ObjectWithoutHeaderCarriesUnsetOffsets) {
  ASSERT_EQ(pb_byte(kRet), 0);
  std::vector<uint8_t> image = finish();
  testtools::CodeObjectImage o = read(image);
  EXPECT_EQ(o.kind, 0);
  EXPECT_EQ(o.name, kObjNone);
  EXPECT_EQ(o.run_once, kObjNone);
  EXPECT_EQ(o.source_name, kObjNone);
  EXPECT_EQ(o.line, kObjNone);
  EXPECT_EQ(image.size(), 70u);
}

TEST_F(BuildArea, FinishedObjectLaysTheAreasOutInOrder) {
  ASSERT_EQ(pb_header(1, "P", "s.prg", 3), 0);
  push_text(1, 5, "hello");
  call(42);
  ASSERT_EQ(pb_srctext("x+1", 3), 0);
  std::string var = "COUNT";
  push_text(2, 12, var);
  ASSERT_EQ(pb_byte(kRet), 0);
  uint32_t total = pb_finish();
  const uint8_t* p = pb_object();
  EXPECT_EQ(p, buffer_.data());
  std::vector<uint8_t> image(p, p + total);
  testtools::CodeObjectImage o = read(image);
  // code 10 + 5 + 10 + 1; source 3; data: "P\0", flag, "s.prg\0", 5 "hello", 12 offset
  EXPECT_EQ(o.code_length, 26u);
  EXPECT_EQ(o.source_length, 3u);
  EXPECT_EQ(std::string(o.source.begin(), o.source.end()), "x+1");
  EXPECT_EQ(o.data.size(), 2u + 1 + 6 + 7 + 5);
  EXPECT_EQ(o.relocs.size(), 2u);
  EXPECT_EQ(o.externs.size(), 1u);
  EXPECT_EQ(o.varrefs.size(), 1u);
  EXPECT_EQ(std::string(o.pool.begin(), o.pool.end()), std::string("COUNT\0", 6));
  // The size leaves out the header: 26 + 3 + 21 + 16 + 6 = 72, where 16 is two relocations, one
  // extern and one variable entry of 4 bytes each. The whole image is 141 bytes.
  EXPECT_EQ(o.size, 26u + 3 + 21 + 4 * 4 + 6);
  EXPECT_EQ(total, o.size + 69);
  check_object(o, {{1, want_text(5, "hello")}, {2, want_text(12, "COUNT")}});
}

// The bytes must be identical after the move, which works because the object stores offsets and
// not addresses. The area pointers have to move along with it, and a shift that would leave the
// buffer is refused.
TEST_F(BuildArea, ShiftMovesTheFinishedObjectAndItsAreas) {
  ASSERT_EQ(pb_header(1, "P", "s.prg", 3), 0);
  push_text(1, 4, "text");
  call(7);
  uint32_t total = pb_finish();
  std::vector<uint8_t> before(pb_object(), pb_object() + total);
  ASSERT_EQ(pb_shift(17), 0);
  EXPECT_EQ(pb_object(), buffer_.data() + 17);
  EXPECT_EQ(std::vector<uint8_t>(pb_object(), pb_object() + total), before);
  EXPECT_EQ(pb_codebase(), buffer_.data() + 17 + 69);
  // The stored data offset counts from the first code byte, not from the header.
  EXPECT_EQ(pb_dataarea().base, pb_codebase() + read(before).data_offset);
  EXPECT_NE(pb_shift(uint32_t(buffer_.size())), 0);
}

// The distance is target - (operand position + 4). The jump's operand is at 1, so target 5 gives 0
// and target 0 gives -5. An operand at 2 would end at 6, past the 5 bytes written, and is refused.
TEST_F(BuildArea, JumpsAreRelativeToTheEndOfTheirOperand) {
  ASSERT_EQ(pb_byte(kJmp), 0);
  uint32_t at = pb_codepos();
  ASSERT_EQ(pb_dword(0), 0);
  EXPECT_EQ(pb_jumpop(at, pb_codepos()), at + 4);
  int32_t distance;
  std::memcpy(&distance, pb_codebase() + at, 4);
  EXPECT_EQ(distance, 0);
  EXPECT_EQ(pb_jumpop(at, at - 1), at + 4);  // back to its own code byte
  std::memcpy(&distance, pb_codebase() + at, 4);
  EXPECT_EQ(distance, -5);
  EXPECT_EQ(pb_jumpop(at + 1, 0), kObjNone);
  // A patch must lie wholly in written code: bytes 3 and 4 do, bytes 4 and 5 do not.
  uint8_t patch[2] = {1, 2};
  EXPECT_EQ(pb_patch(3, patch, 2), 0);
  EXPECT_NE(pb_patch(4, patch, 2), 0);
}

// Sharing needs the same kind and the same whole value. Six operands keep six relocations but name
// only four constants.
TEST_F(BuildArea, EqualConstantsAreSharedByTheirReferences) {
  double d = 1.5;
  push_const(1, 3, &d, 8);
  push_const(2, 3, &d, 8);
  push_text(3, 4, "abc");
  push_text(4, 4, "abcd");  // not equal to "abc" although it starts so
  push_text(5, 4, "abc");
  push_text(6, 5, "abc");   // another kind
  testtools::CodeObjectImage o = read(finish());
  Found f = check_object(o, {{1, want_bytes(3, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
                             {2, want_bytes(3, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
                             {3, want_text(4, "abc")},
                             {4, want_text(4, "abcd")},
                             {5, want_text(4, "abc")},
                             {6, want_text(5, "abc")}});
  ASSERT_EQ(o.relocs.size(), 6u);
  EXPECT_EQ(o.operand(o.relocs[0]), o.operand(o.relocs[1]));
  EXPECT_EQ(o.operand(o.relocs[2]), o.operand(o.relocs[4]));
  // One double of 1 + 8 bytes, "abc" and "abcd" with a kind byte and one further byte each, and
  // "abc" again under kind 5: 25 bytes.
  EXPECT_EQ(o.data.size(), 9u + 5 + 6 + 5);
}

// Kinds 19, 8 and 11 get a new constant for each reference even when the contents are equal, so
// six operands name six offsets. The pool is separate from this and still holds NAME once. Kind 19
// given no value stores four 0xFF bytes.
TEST_F(BuildArea, SomeKindsAreNeverShared) {
  uint8_t desc[5] = {'I', 1, 0, 0, 0};
  push_const(1, 19, nullptr, 0);
  push_const(2, 19, nullptr, 0);
  push_const(3, 8, desc, 5);
  push_const(4, 8, desc, 5);
  push_text(5, 11, "NAME");
  push_text(6, 11, "NAME");
  testtools::CodeObjectImage o = read(finish());
  check_object(o, {{1, want_bytes(19, {0xFF, 0xFF, 0xFF, 0xFF})},
                   {2, want_bytes(19, {0xFF, 0xFF, 0xFF, 0xFF})},
                   {3, want_bytes(8, {'I', 1, 0, 0, 0})},
                   {4, want_bytes(8, {'I', 1, 0, 0, 0})},
                   {5, want_text(11, "NAME")},
                   {6, want_text(11, "NAME")}});
  std::set<uint32_t> offsets;
  for (uint32_t r : o.relocs) offsets.insert(o.operand(r));
  EXPECT_EQ(offsets.size(), 6u);
  EXPECT_EQ(std::string(o.pool.begin(), o.pool.end()), std::string("NAME\0", 5));
  // The field reference: pool offset, then a byte 0.
  testtools::ObjConstant c;
  std::string error;
  ASSERT_TRUE(o.constant_at(o.operand(o.relocs[4]), &c, &error)) << error;
  EXPECT_EQ(c.payload, (std::vector<uint8_t>{0, 0, 0, 0, 0}));
}

// Constants and pool names are shared by separate rules. The entries are three for &X, one for
// TOTAL under kind 12 and one under kind 13, five in all, over two pool names.
TEST_F(BuildArea, ThreeReferencesToOneVariableShareOnePoolName) {
  // A macro name is never shared: three constants, three entries, one name.
  for (uint32_t tag = 1; tag <= 3; ++tag) push_text(tag, 12, "&X");
  // A plain name with sharing on: one constant for all three.
  for (uint32_t tag = 4; tag <= 6; ++tag) push_text(tag, 12, "TOTAL");
  push_text(7, 13, "TOTAL");  // M->TOTAL: its own constant, the same name
  testtools::CodeObjectImage o = read(finish());
  Wants wants;
  for (uint32_t tag = 1; tag <= 3; ++tag) wants[tag] = want_text(12, "&X");
  for (uint32_t tag = 4; tag <= 6; ++tag) wants[tag] = want_text(12, "TOTAL");
  wants[7] = want_text(13, "TOTAL");
  check_object(o, wants);
  EXPECT_EQ(std::string(o.pool.begin(), o.pool.end()), std::string("&X\0TOTAL\0", 9));
  EXPECT_EQ(o.varrefs.size(), 5u);
  std::set<uint32_t> macro;
  for (uint32_t i = 0; i < 3; ++i) macro.insert(o.operand(o.relocs[i]));
  EXPECT_EQ(macro.size(), 3u);
  EXPECT_EQ(o.operand(o.relocs[3]), o.operand(o.relocs[5]));
  // Every reference constant has its entry.
  std::set<uint32_t> named;
  for (uint32_t r : o.relocs) named.insert(o.operand(r));
  EXPECT_EQ(std::set<uint32_t>(o.varrefs.begin(), o.varrefs.end()), named);
}

// The last argument of pb_carve switches constant sharing off: five references give five
// constants, although three of them name V and two hold the same double. The pool does not follow
// that switch.
TEST_F(BuildArea, WithoutSharingEveryReferenceHasItsConstantButNamesStayOnce) {
  std::vector<uint8_t> block(1069);
  ASSERT_EQ(pb_carve(block.data(), uint32_t(block.size()), false), 0);
  for (uint32_t tag = 1; tag <= 3; ++tag) push_text(tag, 12, "V");
  double d = 4;
  push_const(4, 3, &d, 8);
  push_const(5, 3, &d, 8);
  testtools::CodeObjectImage o = read(finish());
  std::set<uint32_t> offsets;
  for (uint32_t r : o.relocs) offsets.insert(o.operand(r));
  EXPECT_EQ(offsets.size(), 5u);
  EXPECT_EQ(o.varrefs.size(), 3u);
  EXPECT_EQ(std::string(o.pool.begin(), o.pool.end()), std::string("V\0", 2));
}

// The length is checked against the kind before anything is stored. Kind 4 refuses an embedded
// zero, and kind 5 takes at most 255 bytes. The accepted text lands at offset 0, which shows that
// the refusals added nothing.
TEST_F(BuildArea, ConstantsOfUnknownKindOrWrongSizeAreRefused) {
  uint8_t bytes[8] = {};
  EXPECT_EQ(pb_const(0, bytes, 1), kObjNone);
  EXPECT_EQ(pb_const(15, bytes, 4), kObjNone);
  EXPECT_EQ(pb_const(18, bytes, 1), kObjNone);
  EXPECT_EQ(pb_const(3, bytes, 4), kObjNone);
  EXPECT_EQ(pb_const(2, bytes, 1), kObjNone);
  EXPECT_EQ(pb_const(4, "a\0b", 3), kObjNone);
  std::string long_text(256, 'x');
  EXPECT_EQ(pb_const(5, long_text.data(), 256), kObjNone);
  EXPECT_EQ(pb_const(5, long_text.data(), 255), 0u);
  EXPECT_EQ(pb_counts().data_length, 257u);
}

// The arguments are the operand's position, the constant's kind and its size with the kind byte,
// here 1 + 2 = 3. Only the newest relocation entry can be dropped, and a mismatch changes nothing.
TEST_F(BuildArea, ADroppedConstantLeavesWhenNothingElseNamesIt) {
  uint8_t two[2] = {5, 0};
  ASSERT_EQ(pb_byte(kPushDA), 0);
  uint32_t first = pb_codepos();
  ASSERT_EQ(pb_constref(2, two, 2), 0);
  EXPECT_EQ(pb_counts().data_length, 3u);
  EXPECT_NE(pb_dropconst(first + 1, 2, 3), 0);  // not the last entry's position
  EXPECT_NE(pb_dropconst(first, 1, 2), 0);      // not of that kind
  EXPECT_EQ(pb_counts().reloc_count, 1u);
  EXPECT_EQ(pb_dropconst(first, 2, 3), 0);
  EXPECT_EQ(pb_counts().data_length, 0u);
  EXPECT_EQ(pb_counts().reloc_count, 0u);

  // Shared by an earlier operand: the entry goes, the constant stays.
  ASSERT_EQ(pb_constref(2, two, 2), 0);
  uint32_t second = pb_codepos();
  ASSERT_EQ(pb_constref(2, two, 2), 0);
  EXPECT_EQ(pb_counts().reloc_count, 2u);
  EXPECT_EQ(pb_dropconst(second, 2, 3), 0);
  EXPECT_EQ(pb_counts().data_length, 3u);
  EXPECT_EQ(pb_counts().reloc_count, 1u);

  // Not the last constant: it stays.
  uint8_t one = 1;
  uint32_t third = pb_codepos();
  uint8_t other[2] = {6, 0};
  ASSERT_EQ(pb_constref(2, other, 2), 0);
  ASSERT_NE(pb_const(1, &one, 1), kObjNone);
  // The constant of {6, 0} occupies bytes 3 to 5 and another follows at 6, so removing it would
  // move a constant that may be in use. The length stays 3 + 3 + 2 = 8.
  EXPECT_EQ(pb_dropconst(third, 2, 3), 0);
  EXPECT_EQ(pb_counts().data_length, 8u);
}

// The saved state must be taken before the nested carve, which replaces the current build. The
// inner object is copied out before the outer state returns. Text 3 then joins the outer object,
// and nothing of the inner build may show there.
TEST_F(BuildArea, StateCanBeLentToANestedBuildAndTakenBack) {
  ASSERT_EQ(pb_header(1, "OUTER", "o.prg", 1), 0);
  push_text(1, 4, "outer");
  PbState saved;
  pb_getstate(&saved);
  std::vector<uint8_t> nested(1069);
  ASSERT_EQ(pb_carve(nested.data(), uint32_t(nested.size()), false), 0);
  pb_setkind(kObjBlock);
  push_text(2, 4, "inner");
  uint8_t zero = 0;
  uint32_t flag = pb_data(&zero, 1);
  pb_setrunonce(flag);
  testtools::CodeObjectImage inner = read(finish());
  EXPECT_EQ(inner.kind, kObjBlock);
  EXPECT_EQ(inner.run_once, flag);
  pb_setstate(saved);
  push_text(3, 4, "after");
  testtools::CodeObjectImage outer = read(finish());
  check_object(outer, {{1, want_text(4, "outer")}, {3, want_text(4, "after")}});
}

// Restoring brings back the division with empty areas and unset header offsets, so nothing of
// procedure ONE reaches TWO. The division has to be saved before the first append.
TEST_F(BuildArea, EveryProcedureStartsFromTheSavedDivision) {
  pb_savecarve();
  ASSERT_EQ(pb_header(1, "ONE", "a.prg", 1), 0);
  push_text(1, 4, "one");
  pb_finish();
  pb_restorecarve();
  PbState s = state();
  EXPECT_EQ(s.code.base, buffer_.data() + 69);
  EXPECT_EQ(s.code.capacity, 3500u);
  EXPECT_EQ(s.code.length, 0u);
  EXPECT_EQ(s.data.length, 0u);
  EXPECT_EQ(s.reloc.count, 0u);
  EXPECT_EQ(s.name, kObjNone);
  ASSERT_EQ(pb_header(1, "TWO", "a.prg", 9), 0);
  push_text(2, 4, "two");
  testtools::CodeObjectImage o = read(finish());
  EXPECT_EQ(o.data_text(o.name), "TWO");
  check_object(o, {{2, want_text(4, "two")}});
}

}  // namespace
