// The value stack and its pool, the temporary-item list, the
// temporary-constant area, the string handles with their text blocks, and the
// pushes of built-in results.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/vm/vm_fixture.h"
#include "vm/day_numbers.h"
#include "vm/stack_results.h"

namespace {

using namespace vmtest;

class ValueStack : public VmTest {};

TEST_F(ValueStack, FiftyItemsThenOverflowAndUnderflow) {
  // Fills the stack to its last place, so the next push is the first one too many.
  for (int i = 0; i < kStackItems; ++i) stk_pushint(uint16_t(i));
  EXPECT_EQ(rpn_height(), 50);
  EXPECT_EQ(Ends([] { stk_pushint(1); }), "ERROR R0103: overflow exp evaluation");
  // The new run starts with an empty stack, so its first pop already underflows.
  NextRun();
  EXPECT_EQ(Ends([] { rpn_pop(); }), "ERROR R0104: underflow exp evaluation");
}

TEST_F(ValueStack, TheItemFreedLastIsTakenFirst) {
  stk_pushint(1);
  stk_pushint(2);
  StackItem* low = rpn_at(0);
  StackItem* high = rpn_at(1);
  // A popped item belongs to the caller and is not free yet; only item_free() gives it back to the
  // pool.
  StackItem* item = rpn_popitem();
  ASSERT_EQ(item, high);
  item_free(item);
  EXPECT_EQ(item->kind, kItemFree);
  stk_pushint(3);
  EXPECT_EQ(rpn_top(), high);
  // The first pop frees high and the second frees low, which makes low the last one freed.
  rpn_pop();
  rpn_pop();
  // Both free now; the one freed last (low) comes back first, then the first free one.
  stk_pushint(4);
  EXPECT_EQ(rpn_top(), low);
  // The first byte of an item is a tag like that of any other value, so an item can be passed
  // where a pointer to value bytes is expected.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(low)[0], kTagStackItem);
}

TEST_F(ValueStack, TemporaryItemsWaitUntilTheCallIsOver) {
  stk_pushsz("argument one");
  StackItem* a = rpn_popitem();
  tmpitem_push(a);
  stk_pushsz("argument two");
  StackItem* b = rpn_popitem();
  tmpitem_push(b);
  EXPECT_EQ(str_inuse(), 2);
  // Forgetting removes the item's claim but not its place in the count: tmpitem_pop(2) still
  // covers both entries, frees b and leaves a alone.
  tmpitem_forget(a);  // a result now: no longer freed with the list
  tmpitem_pop(2);
  EXPECT_EQ(b->kind, kItemFree);
  EXPECT_EQ(a->kind, kItemText);
  EXPECT_EQ(str_inuse(), 1);
  // A forgotten item is no longer freed by the list, so it has to be freed here for its handle to
  // come back.
  item_free(a);
  EXPECT_EQ(str_inuse(), 0);
  // Both entries are gone by now, so even one more is too many.
  EXPECT_EQ(Ends([] { tmpitem_pop(1); }), "ERROR R0104: underflow exp evaluation");
}

TEST_F(ValueStack, TemporaryConstantAreaFirstFitSplitAndMerge) {
  // The three blocks lie end to end and fill the area, which is why even one byte more gives -1.
  int32_t a = tmpconst_alloc(100), b = tmpconst_alloc(100), c = tmpconst_alloc(100);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 100);
  EXPECT_EQ(c, 200);
  EXPECT_EQ(tmpconst_alloc(1), -1);
  tmpconst_free(b);
  EXPECT_EQ(tmpconst_alloc(60), 100);  // first fit splits the freed block
  // The freed 100 bytes are now a used block of 60 and a free one of 40; with a and c that makes
  // four.
  EXPECT_EQ(tmpconst_blockcount(), 4);
  // Freed out of order, so blocks must merge with free neighbours on both sides: the 60 joins the
  // 40 behind it, then a and c join the result until one free block covers the whole area.
  tmpconst_free(100);
  tmpconst_free(a);
  tmpconst_free(c);
  EXPECT_EQ(tmpconst_blockcount(), 1);
  uint8_t used;
  uint32_t offset, size;
  tmpconst_block(0, &used, &offset, &size);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(size, kTempConstBytes);
  // At most 50 blocks: the 50th split is refused.
  for (int i = 0; i < kTempConstBlocks - 1; ++i) EXPECT_EQ(tmpconst_alloc(1), i);
  EXPECT_EQ(tmpconst_alloc(1), -1);
  EXPECT_EQ(tmpconst_alloc(kTempConstBytes - 49), 49);  // an exact fit needs no new block
  // An offset at which no block starts is an internal error and not silently ignored.
  EXPECT_EQ(Ends([] { tmpconst_free(7 + 1000); }), "ERROR R0105: [internal] exp evaluation");
}

TEST_F(ValueStack, OwningTheTopCopiesBorrowedTextsAndDescriptors) {
  static const char chars[] = "borrowed";
  StackItem* t = rpn_newitem();
  t->kind = kItemText;
  // Points at the static characters without owning them. rpn_topown() must copy them, so that the
  // item no longer depends on memory which belongs to someone else.
  t->text = {0, 8, -1, 0, const_cast<char*>(chars)};
  rpn_topown();
  EXPECT_EQ(t->text.owned, 1);
  EXPECT_NE(t->text.chars, chars);
  EXPECT_EQ(std::string(t->text.chars, 8), "borrowed");

  // The tag, four bytes for the variable, the number of subscripts and four bytes for each: 1 + 4
  // + 1 + 2 * 4 = 14. The copy must take its length from that count, or the second subscript, 5,
  // would be lost.
  uint8_t element[] = {kTagElement, 1, 0, 0, 0, 2, 0, 0, 0, 0, 5, 0, 0, 0};
  StackItem* r = rpn_newitem();
  r->kind = kItemReference;
  r->ref = {element, kRefUnresolved, 0, nullptr};
  rpn_topown();
  EXPECT_EQ(r->ref.temporary, 1);
  // The temporary area was empty, so the copy lies at its very beginning.
  EXPECT_EQ(r->ref.descriptor, tmpconst_base());
  EXPECT_EQ(std::memcmp(r->ref.descriptor, element, sizeof element), 0);
  rpn_pop();  // releases the block
  EXPECT_EQ(tmpconst_blockcount(), 1);
  rpn_pop();
  EXPECT_EQ(str_inuse(), 0);
}

TEST_F(ValueStack, AReferenceToNothingIsUndefined) {
  uint8_t variable[] = {kTagVariable, 8, 0, 0, 0};
  StackItem* r = rpn_newitem();
  r->kind = kItemReference;
  // An unresolved reference may stand on the stack; the missing variable is reported only when the
  // reference is resolved.
  r->ref = {variable, kRefUnresolved, 0, nullptr};
  EXPECT_EQ(Ends([&] { rpn_resolve(r, 0); }), "ERROR R0007: variable not defined");
}

TEST_F(ValueStack, StringHandlesTakeBlocksOrArenaBuffers) {
  EXPECT_EQ(text_block_count(), 285u);
  StrBuffer small = str_alloc(80);
  EXPECT_EQ(small.capacity, 80u);
  EXPECT_TRUE(text_block_owns(small.buffer));
  // 80 bytes still fit a text block and 81 do not. Larger buffers grow in steps of 32 from a
  // minimum of 64, so 81 becomes 96 and 200 becomes 224.
  StrBuffer large = str_alloc(81);
  EXPECT_EQ(large.capacity, 96u);
  EXPECT_FALSE(text_block_owns(large.buffer));
  EXPECT_EQ(text_capacity(1), 64u);
  EXPECT_EQ(text_capacity(64), 64u);
  EXPECT_EQ(text_capacity(65), 96u);
  EXPECT_EQ(text_capacity(200), 224u);
  // The handle freed last is taken first.
  str_free(small.handle);
  StrBuffer again = str_alloc(10);
  EXPECT_EQ(again.handle, small.handle);
  EXPECT_EQ(again.buffer, small.buffer);  // and the block freed last
  // -1 stands for no handle: it is accepted and changes no count.
  str_free(-1);
  str_free(again.handle);
  str_free(large.handle);
  EXPECT_EQ(str_inuse(), 0);
}

TEST_F(ValueStack, HandleTableRunsOutAt250) {
  // There are 285 text blocks but 250 handles, so with short texts the handles run out first.
  for (int i = 0; i < kStringHandles; ++i) str_alloc(4);
  EXPECT_EQ(str_inuse(), 250);
  EXPECT_EQ(Ends([] { str_alloc(4); }), "ERROR R0097: insufficient memory: WSLOT");
}

TEST_F(ValueStack, TextBlocksReuseTheLastFreedThenNeverUsedThenFree) {
  std::vector<char*> blocks;
  for (uint32_t i = 0; i < text_block_count(); ++i) blocks.push_back(text_block_alloc());
  // A lack of blocks is reported by a null pointer and does not end the run, so the caller has to
  // test for it.
  EXPECT_EQ(text_block_alloc(), nullptr);
  text_block_free(blocks[10]);
  text_block_free(blocks[20]);
  // Block 20 was freed last and comes back first; after that the search finds block 10.
  EXPECT_EQ(text_block_alloc(), blocks[20]);
  EXPECT_EQ(text_block_alloc(), blocks[10]);  // the first free one
  // A text that begins like any mark stays in use.
  std::memset(blocks[5], 0xFF, 80);
  text_block_free(blocks[6]);
  EXPECT_EQ(text_block_alloc(), blocks[6]);
  // Freeing the highest blocks moves the never-used mark back.
  for (size_t i = blocks.size() - 3; i < blocks.size(); ++i) text_block_free(blocks[i]);
  EXPECT_EQ(text_block_alloc(), blocks[blocks.size() - 3]);
}

TEST_F(ValueStack, ResultsOfBuiltIns) {
  stk_pushsz("");
  EXPECT_EQ(rpn_top()->kind, kItemText);
  // An empty text needs no buffer, so it takes no handle and owns nothing.
  EXPECT_EQ(rpn_top()->text.owned, 0);
  EXPECT_EQ(rpn_top()->text.length, 0u);
  EXPECT_EQ(str_inuse(), 0);
  stk_pushstrn("abcdef", 3);
  EXPECT_EQ(std::string(rpn_top()->text.chars, rpn_top()->text.length), "abc");
  EXPECT_EQ(rpn_top()->text.owned, 1);
  stk_pushnum(1.5);
  EXPECT_EQ(rpn_top()->number.form, kFormDouble);
  stk_pushbyte(200);
  EXPECT_EQ(rpn_top()->number.form, kFormInteger);
  EXPECT_EQ(rpn_top()->number.integer, 200);
  stk_pushdate("20001231");
  EXPECT_EQ(std::string(rpn_top()->date, 8), "20001231");
  stk_pushfalse();
  EXPECT_EQ(rpn_top()->logical, 0);
  uint8_t bin[3] = {0, 1, 2};
  stk_pushbin(bin, 3);
  EXPECT_EQ(rpn_top()->kind, kItemBinary);
  EXPECT_EQ(rpn_top()->text.length, 3u);
  // "abc" and the three binary bytes hold one handle each; the empty text at the bottom holds
  // none.
  EXPECT_EQ(str_inuse(), 2);
  // The item is pushed first and the address of its bytes returned, so the caller fills in the
  // result afterwards. A date is eight digits without a terminator.
  char* date = stk_result(kTagDate, 0);
  std::memcpy(date, "19991231", 8);
  EXPECT_EQ(std::string(rpn_top()->date, 8), "19991231");
  EXPECT_EQ(Ends([] { stk_result(kTagLogical, 1); }), "ERROR R0106: invalid type");
}

TEST_F(ValueStack, ResultReusesAnArgumentsOwnBuffer) {
  stk_pushsz("a text of some length");
  StackItem* arg = rpn_popitem();
  tmpitem_push(arg);
  // The argument becomes the result: same item, same buffer, with only the length cut to 5. It is
  // also taken off the temporary list, since otherwise the end of the call would free the result.
  char* out = stk_resultarg(reinterpret_cast<uint8_t*>(arg), 5);
  EXPECT_EQ(out, arg->text.chars);
  EXPECT_EQ(rpn_top(), arg);
  EXPECT_EQ(arg->text.length, 5u);
  tmpitem_pop(1);  // forgotten: the result stays
  EXPECT_EQ(arg->kind, kItemText);
  // A buffer more than 200 bytes larger than the result is not reused.
  std::string big(300, 'x');
  stk_pushsz(big.c_str());
  StackItem* large = rpn_popitem();
  // 300 characters for a result of 10 leave far more than 200 unused, so a new buffer is taken and
  // the large one is not tied up by a short text.
  char* fresh = stk_resultarg(reinterpret_cast<uint8_t*>(large), 10);
  EXPECT_NE(fresh, large->text.chars);
  // This argument was never put on the temporary list and was not reused, so nothing else would
  // free it.
  item_free(large);
}

TEST_F(ValueStack, PushValCopiesValuesAndRefusesReferences) {
  uint8_t text[] = {kTagCounted, 3, 'x', 'y', 'z'};
  stk_pushval(text);
  EXPECT_EQ(rpn_top()->text.owned, 1);
  EXPECT_EQ(std::string(rpn_top()->text.chars, 3), "xyz");
  uint8_t word[] = {kTagWord, 0x34, 0x12};
  stk_pushval(word);
  EXPECT_EQ(rpn_top()->number.integer, 0x1234);
  // A stack item goes back on the stack itself, with a text of its own.
  static char chars[] = "borrowed";
  StackItem* item = item_alloc();
  item->kind = kItemText;
  item->text = {0, 8, -1, 0, chars};
  tmpitem_push(item);
  // The borrowed text must become the item's own before it goes back, because a result may outlive
  // the characters it pointed at. Pushing also removes the item from the temporary list, so the
  // tmpitem_pop() below does not free it.
  stk_pushval(reinterpret_cast<uint8_t*>(item));
  EXPECT_EQ(rpn_top(), item);
  EXPECT_EQ(item->text.owned, 1);
  tmpitem_pop(1);
  EXPECT_EQ(item->kind, kItemText);
  uint8_t nil[] = {kTagNil};
  EXPECT_EQ(Ends([&] { stk_pushval(nil); }), "ERROR R0028: invalid parameter type: &lt;NIL&gt;");
}

TEST(DayNumbers, DatesAndTheirDayNumbers) {
  // The empty date is day 0, just before 1 January of year 1, so subtracting has a natural lowest
  // value.
  EXPECT_EQ(date_days("00000000"), 0);
  EXPECT_EQ(date_days("00010101"), 1);
  // Every fourth year is a leap year, 1900 too.
  EXPECT_EQ(date_days("19000301") - date_days("19000228"), 2);
  EXPECT_EQ(date_days("20010301") - date_days("20010228"), 1);
  int32_t y, m, d;
  EXPECT_EQ(date_days("20251216", &y, &m, &d), date_days("20251216"));
  // The year returned is the number of full years before the date, one less than in the text: 2025
  // gives 2024. Month and day come back as written.
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 16);
  struct Case {
    const char* from;
    int32_t n;
    const char* to;
  } cases[] = {
      {"20000228", 1, "20000229"}, {"20001231", 1, "20010101"}, {"19000228", 1, "19000229"},
      {"20010228", 1, "20010301"}, {"20240101", -1, "20231231"}, {"00010101", -1, "00000000"},
      {"00010101", -5, "00000000"}, {"20041231", 0, "20041231"}, {"00000000", 31, "00010131"},
      {"19991231", 366, "20001231"},
  };
  for (const Case& c : cases) {
    // The ninth byte stays zero behind the eight digits and ends the text for EXPECT_STREQ.
    char out[9] = {};
    // A result below day 0 stops there: day 1 minus 5 gives "00000000". In the other direction,
    // 366 days from 19991231 reach 20001231 because 2000 has a 29 February.
    date_adddays(out, c.from, c.n);
    EXPECT_STREQ(out, c.to) << c.from << " + " << c.n;
  }
  // '-' gives the days between two dates, 10 - 1 = 9, while '+' adds their day numbers, 2 + 1 = 3.
  EXPECT_EQ(date_combine("20000110", "20000101", '-'), 9.0);
  EXPECT_EQ(date_combine("00010102", "00010101", '+'), 3.0);
}

TEST(DayNumbers, EveryDayOfFourYearsRoundTrips) {
  char date[9] = "19960101";
  int32_t start = date_days(date);
  // 1464 steps are three more than the 1461 days of these four years, so the walk ends on 4
  // January 2000, past the leap day of 1996 and four year ends.
  for (int32_t i = 0; i < 4 * 366; ++i) {
    char next[9] = {};
    date_adddays(next, date, 1);
    ASSERT_EQ(date_days(next), start + i + 1) << date;
    // Eight bytes only: the ninth keeps its terminator, and each step starts from the date just
    // computed.
    std::memcpy(date, next, 8);
  }
}

}  // namespace
