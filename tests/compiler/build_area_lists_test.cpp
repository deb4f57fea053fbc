// Build area: after every operation that moves code or constants, each
// relocation and extern entry still names the operand it belongs to, and each
// operand the constant it belongs to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/core/build_area.h"
#include "tests/compiler/build_area_support.h"

namespace {

using namespace pbtest;

class BuildAreaLists : public ::testing::Test {
 protected:
  void SetUp() override {
    buffer_.assign(10069, 0);
    ASSERT_EQ(pb_carve(buffer_.data(), uint32_t(buffer_.size()), true), 0);
    pb_setmarklimit(kPbMarks);
  }
  std::vector<uint8_t> buffer_;
};

// Builds a separate object in its own buffer (sharing off, as code blocks
// are) and gives the build area back.
std::vector<uint8_t> build_block(std::vector<uint8_t>* buffer, void (*body)()) {
  PbState saved;
  pb_getstate(&saved);
  buffer->assign(1069, 0);
  EXPECT_EQ(pb_carve(buffer->data(), uint32_t(buffer->size()), false), 0);
  pb_setkind(kObjBlock);
  body();
  std::vector<uint8_t> image = finish();
  pb_setstate(saved);
  return image;
}

// A block with a text, a variable, an element reference, a code-block slot,
// two calls and source text.
void block_body() {
  push_text(101, 5, "in block");
  call(501);
  push_text(102, 12, "SHARED");
  element(element_slot(103), "ARR", {6});  // a[7]
  push_const(104, 19, nullptr, 0);
  call(502);
  ASSERT_EQ(pb_srctext("{|| a[7]}", 9), 0);
  ASSERT_EQ(pb_byte(kRet), 0);
}

const Wants& block_wants() {
  static const Wants wants = {
      {101, want_text(5, "in block")},
      {102, want_text(12, "SHARED")},
      {103, want_element("ARR", {6})},
      {104, want_bytes(19, {0xFF, 0xFF, 0xFF, 0xFF})},
  };
  return wants;
}

Wants with(Wants a, const Wants& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST_F(BuildAreaLists, ElementReferenceIsInsertedBeforeItsSubscripts) {
  ASSERT_EQ(pb_header(1, "P", "p.prg", 1), 0);
  push_text(1, 4, "before");
  ASSERT_EQ(pb_mark(), 0);
  ElementSlot outer = element_slot(2);
  // The subscripts: a double, a variable, a call, a constant shared with an
  // operand before the slot, a nested element reference.
  double d = 3.0;
  push_const(3, 3, &d, 8);
  push_text(4, 12, "I");
  call(77);
  push_text(5, 4, "before");
  ASSERT_EQ(pb_mark(), 1);
  ElementSlot inner = element_slot(6);
  push_text(7, 12, "J");
  element(inner, "B", {0});
  element(outer, "ARR", {0, 4});
  call(78);
  // The argument of the inner element now runs first.
  ASSERT_EQ(pb_reverse(0), 0);
  testtools::CodeObjectImage o = read(finish());
  Found f = check_object(o, {{1, want_text(4, "before")},
                             {2, want_element("ARR", {0, 4})},
                   {3, want_bytes(3, {0, 0, 0, 0, 0, 0, 8, 0x40})},
                   {4, want_text(12, "I")},
                   {5, want_text(4, "before")},
                   {6, want_element("B", {0})},
                   {7, want_text(12, "J")}});
  EXPECT_EQ(f.tags, (std::vector<uint32_t>{1, 6, 7, 2, 3, 4, 5}));
  EXPECT_EQ(f.ext_indexes, (std::vector<uint32_t>{78, 77}));
  // The element constant sits where the slot was written: before the
  // subscripts' constants; its entries are in place in both lists.
  uint32_t moved_slot = outer.position + (pb_codepos() - inner.position + 1);
  EXPECT_EQ(o.operand(moved_slot), outer.at.data_length);
  ASSERT_EQ(o.varrefs.size(), 4u);
  std::vector<uint8_t> kinds;
  for (uint32_t v : o.varrefs) kinds.push_back(o.data[v]);
  EXPECT_EQ(kinds, (std::vector<uint8_t>{15, 12, 15, 12}));
  EXPECT_EQ(std::vector<uint32_t>(o.varrefs.begin(), o.varrefs.end()),
            [&] {
              std::vector<uint32_t> v = o.varrefs;
              std::sort(v.begin(), v.end());
              return v;
            }());
  EXPECT_EQ(o.data_text(o.name), "P");
  EXPECT_EQ(o.data_text(o.source_name), "p.prg");
}

TEST_F(BuildAreaLists, ReversedArgumentsKeepTheirReferences) {
  call(10);  // code before the arguments stays where it is
  ASSERT_EQ(pb_mark(), 0);
  push_text(1, 4, "first");
  call(11);
  ASSERT_EQ(pb_mark(), 1);
  push_text(2, 12, "SECOND");
  ASSERT_EQ(pb_mark(), 2);
  call(13);
  double d = 9;
  push_const(3, 3, &d, 8);
  call(14);
  ASSERT_EQ(pb_reverse(0), 0);
  // The later marks now start the segments in their new order.
  ASSERT_EQ(pb_mark(), 3);  // a probe: the end of the code
  pb_setmarks(3);
  ASSERT_EQ(pb_reverse(1), 0);  // and back again for the last two
  pb_setmarks(0);
  testtools::CodeObjectImage o = read(finish());
  Found f = check_object(o, {{1, want_text(4, "first")},
                             {2, want_text(12, "SECOND")},
                             {3, want_bytes(3, {0, 0, 0, 0, 0, 0, 0x22, 0x40})}});
  // After the first reversal: third, second, first; after reversing from the
  // new mark 1 (the second segment's start): third, first, second.
  EXPECT_EQ(f.ext_indexes, (std::vector<uint32_t>{10, 13, 14, 11}));
  EXPECT_EQ(f.tags, (std::vector<uint32_t>{3, 1, 2}));
}

// f(x, {|| ...}, "y"): the block is built in its own buffer between the
// marks of the call's arguments, and the marks survive it.
TEST_F(BuildAreaLists, ABlockBuiltBetweenArgumentsKeepsTheirMarks) {
  ASSERT_EQ(pb_mark(), 0);
  push_text(1, 12, "X");
  ASSERT_EQ(pb_mark(), 1);
  std::vector<uint8_t> block_buffer;
  std::vector<uint8_t> block = build_block(&block_buffer, [] {
    ASSERT_EQ(pb_markcount(), 0);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(pb_mark(), i);
    block_body();
  });
  EXPECT_EQ(pb_markcount(), 2);
  ASSERT_NE(inline_block(block, 'A'), kObjNone);
  ASSERT_EQ(pb_mark(), 2);
  push_text(2, 4, "y");
  ASSERT_EQ(pb_reverse(0), 0);
  testtools::CodeObjectImage o = read(finish());
  Found f = check_object(o, with({{1, want_text(12, "X")}, {2, want_text(4, "y")}}, block_wants()));
  EXPECT_EQ(f.tags, (std::vector<uint32_t>{2, 101, 102, 103, 104, 1}));
  EXPECT_EQ(f.ext_indexes, (std::vector<uint32_t>{501, 502}));
}

TEST_F(BuildAreaLists, ReversalMovesTheMarksToTheNewSegments) {
  ASSERT_EQ(pb_mark(), 0);
  push_text(1, 4, "a");   // 10 bytes
  ASSERT_EQ(pb_mark(), 1);
  call(20);               // 5 bytes
  ASSERT_EQ(pb_mark(), 2);
  push_text(2, 4, "b");   // 10 bytes
  call(21);               // 5 bytes
  ASSERT_EQ(pb_reverse(0), 0);
  // New order: [b call21] [call20] [a]; marks 1 and 2 start the second and
  // third of them. Reversing from mark 1 swaps the last two.
  ASSERT_EQ(pb_reverse(1), 0);
  testtools::CodeObjectImage o = read(finish());
  Found f = check_object(o, {{1, want_text(4, "a")}, {2, want_text(4, "b")}});
  EXPECT_EQ(f.tags, (std::vector<uint32_t>{2, 1}));
  EXPECT_EQ(f.ext_indexes, (std::vector<uint32_t>{21, 20}));
}

TEST_F(BuildAreaLists, ReversalWithoutRoomChangesNothing) {
  std::vector<uint8_t> fill(2000, kRet);
  ASSERT_EQ(pb_bytes(fill.data(), 1500), 0);
  ASSERT_EQ(pb_mark(), 0);
  push_text(1, 4, "x");
  ASSERT_EQ(pb_mark(), 1);
  ASSERT_EQ(pb_bytes(fill.data(), 1000), 0);
  call(5);
  // 1015 bytes would move; 3500 - 2515 leaves 985 free.
  std::vector<uint8_t> before(pb_codebase(), pb_codebase() + pb_codepos());
  EXPECT_NE(pb_reverse(0), 0);
  EXPECT_EQ(std::vector<uint8_t>(pb_codebase(), pb_codebase() + pb_codepos()), before);
  EXPECT_NE(pb_reverse(2), 0);  // no such mark
  testtools::CodeObjectImage o = read(finish());
  check_object(o, {{1, want_text(4, "x")}});
}

TEST_F(BuildAreaLists, DeletedCodeTakesItsEntriesAlong) {
  push_text(1, 4, "keep");  // 0..9
  ASSERT_EQ(pb_mark(), 0);
  call(30);                 // 10..14: removed
  push_text(2, 4, "gone");  // 15..24: removed
  push_text(3, 12, "LATER");
  ASSERT_EQ(pb_mark(), 1);
  call(31);
  ASSERT_EQ(pb_delete(10, 15), 0);
  EXPECT_NE(pb_delete(pb_codepos(), 1), 0);
  // The marks beyond the removed bytes moved down with the code.
  ASSERT_EQ(pb_reverse(0), 0);
  testtools::CodeObjectImage o = read(finish());
  Found f = check_object(o, {{1, want_text(4, "keep")}, {3, want_text(12, "LATER")}});
  EXPECT_EQ(f.tags, (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(f.ext_indexes, (std::vector<uint32_t>{31}));
  EXPECT_EQ(o.code_length, 25u);
}

TEST_F(BuildAreaLists, DeletingTheComparisonTailKeepsTheFirstJump) {
  // cmp-value sequence: JEQ L1, LDL 0, JMP L2, L1: LDL 1, L2: (as 5+2+5+2).
  const uint8_t seq[] = {65, 0, 0, 0, 0, 17, 0, 64, 0, 0, 0, 0, 17, 1};
  call(40);
  ASSERT_EQ(pb_bytes(seq, sizeof seq), 0);
  ASSERT_EQ(pb_delete(5 + 5, 9), 0);
  EXPECT_EQ(pb_codepos(), 10u);
  EXPECT_EQ(pb_codebase()[5], 65);
}

TEST_F(BuildAreaLists, MergedObjectBringsItsConstantsAndExterns) {
  std::vector<uint8_t> block_buffer;
  std::vector<uint8_t> block = build_block(&block_buffer, block_body);
  ASSERT_EQ(pb_header(1, "P", "p.prg", 1), 0);
  push_text(1, 12, "SHARED");  // the block's variable will share this
  call(500);
  ASSERT_EQ(pb_srctext("head", 4), 0);
  uint32_t at = pb_codepos();
  ASSERT_EQ(pb_merge(block.data()), 0);
  testtools::CodeObjectImage b = read(block);
  testtools::CodeObjectImage o = read(finish());
  Found f = check_object(o, with({{1, want_text(12, "SHARED")}}, block_wants()));
  EXPECT_EQ(f.ext_indexes, (std::vector<uint32_t>{500, 501, 502}));
  EXPECT_EQ(o.code_length, at + b.code_length);
  EXPECT_EQ(std::string(o.source.begin(), o.source.end()), std::string("head,\0{|| a[7]}", 15));
  // Shared with the procedure's own constant: one constant for "SHARED".
  EXPECT_EQ(o.operand(o.relocs[0]), o.operand(o.relocs[2]));
  EXPECT_EQ(std::string(o.pool.begin(), o.pool.end()), std::string("SHARED\0ARR\0", 11));
}

TEST_F(BuildAreaLists, MergeThatDoesNotFitChangesNothing) {
  std::vector<uint8_t> block_buffer;
  std::vector<uint8_t> block = build_block(&block_buffer, block_body);
  std::vector<uint8_t> fill(2600, 0);
  ASSERT_NE(pb_data(fill.data(), 2470), kObjNone);
  push_text(1, 4, "x");
  PbCounts before = pb_counts();
  uint32_t code = pb_codepos();
  EXPECT_NE(pb_merge(block.data()), 0);
  PbCounts after = pb_counts();
  EXPECT_EQ(after.data_length, before.data_length);
  EXPECT_EQ(after.reloc_count, before.reloc_count);
  EXPECT_EQ(after.varref_count, before.varref_count);
  EXPECT_EQ(pb_codepos(), code);
}

TEST_F(BuildAreaLists, InlineBlockGivesItsConstantsToTheEnclosingObject) {
  std::vector<uint8_t> block_buffer;
  std::vector<uint8_t> block = build_block(&block_buffer, block_body);
  testtools::CodeObjectImage b = read(block);
  ASSERT_EQ(pb_header(1, "P", "p.prg", 1), 0);
  push_text(1, 5, "in block");  // the block's text will share this one
  call(500);
  uint32_t at = inline_block(block, 'A');
  uint32_t size = 69 + b.code_length + b.source_length;
  push_const(2, 19, nullptr, 0);
  call(503);
  testtools::CodeObjectImage o = read(finish());
  Found f = check_object(o, with({{1, want_text(5, "in block")}, {2, want_bytes(19, {0xFF, 0xFF, 0xFF, 0xFF})}},
                                 block_wants()));
  EXPECT_EQ(f.ext_indexes, (std::vector<uint32_t>{500, 501, 502, 503}));
  EXPECT_EQ(f.tags, (std::vector<uint32_t>{1, 101, 102, 103, 104, 2}));
  ASSERT_EQ(o.operand(at - 4), size);
  std::vector<uint8_t> nested(o.code.begin() + at, o.code.begin() + at + size);
  testtools::CodeObjectImage inner = read(nested);
  EXPECT_TRUE(inner.embedded);
  EXPECT_EQ(inner.size, b.code_length + b.source_length);
  EXPECT_EQ(inner.data_offset, kObjNone);
  EXPECT_EQ(inner.reloc_offset, kObjNone);
  EXPECT_EQ(inner.extern_offset, kObjNone);
  EXPECT_EQ(inner.varref_offset, kObjNone);
  EXPECT_EQ(inner.pool_offset, kObjNone);
  EXPECT_EQ(inner.kind, kObjBlock);
  EXPECT_EQ(o.operand(o.relocs[0]), o.operand(o.relocs[1]));
  // Two code-block slots, never shared.
  EXPECT_NE(o.operand(o.relocs[4]), o.operand(o.relocs[5]));
}

TEST_F(BuildAreaLists, InlineBlockInCallModeKeepsItsOwnDataArea) {
  std::vector<uint8_t> block_buffer;
  std::vector<uint8_t> block = build_block(&block_buffer, block_body);
  testtools::CodeObjectImage b = read(block);
  push_text(1, 4, "outside");
  uint32_t at = inline_block(block, 'C');
  uint32_t size = uint32_t(block.size() - 4 * b.externs.size());
  call(504);
  testtools::CodeObjectImage o = read(finish());
  Found f = check_object(o, with({{1, want_text(4, "outside")}}, block_wants()));
  EXPECT_EQ(f.ext_indexes, (std::vector<uint32_t>{501, 502, 504}));
  ASSERT_EQ(o.operand(at - 4), size);
  std::vector<uint8_t> nested(o.code.begin() + at, o.code.begin() + at + size);
  testtools::CodeObjectImage inner = read(nested);
  EXPECT_FALSE(inner.embedded);
  EXPECT_EQ(inner.extern_offset, kObjNone);
  EXPECT_EQ(inner.extern_count, 0u);
  EXPECT_EQ(inner.data, b.data);
  EXPECT_EQ(inner.relocs, b.relocs);
  EXPECT_EQ(inner.varrefs, b.varrefs);
  EXPECT_EQ(inner.pool, b.pool);
  EXPECT_EQ(o.relocs.size(), 1u);  // the block's operands stay its own
}

TEST_F(BuildAreaLists, InlineRefusesAnUnknownModeAndAnObjectWithoutRoom) {
  std::vector<uint8_t> block_buffer;
  std::vector<uint8_t> block = build_block(&block_buffer, block_body);
  EXPECT_EQ(pb_inline(block.data(), 'B'), 0u);
  std::vector<uint8_t> fill(3500, kRet);
  ASSERT_EQ(pb_bytes(fill.data(), uint32_t(3500 - block.size())), 0);
  uint32_t code = pb_codepos();
  EXPECT_EQ(pb_inline(block.data(), 'C'), 0u);
  EXPECT_EQ(pb_codepos(), code);
  EXPECT_EQ(pb_counts().reloc_count, 0u);
}

// Blocks nest: a block inlined in call mode into a block that is itself
// inlined into the procedure keeps its externs in the procedure's list.
TEST_F(BuildAreaLists, NestedInlineBlocksLinkThroughTheOutermostObject) {
  static std::vector<uint8_t> inner_buffer;
  static std::vector<uint8_t> inner;
  inner = build_block(&inner_buffer, block_body);
  std::vector<uint8_t> middle_buffer;
  std::vector<uint8_t> middle = build_block(&middle_buffer, [] {
    push_text(201, 4, "middle");
    ASSERT_NE(inline_block(inner, 'C'), kObjNone);
    call(601);
  });
  ASSERT_NE(inline_block(middle, 'A'), kObjNone);
  testtools::CodeObjectImage o = read(finish());
  Found f = check_object(o, with({{201, want_text(4, "middle")}}, block_wants()));
  EXPECT_EQ(f.ext_indexes, (std::vector<uint32_t>{501, 502, 601}));
}

}  // namespace
