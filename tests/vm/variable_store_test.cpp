// The variable store: names and their limits, cells, the storage of texts, element addressing and the reference helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/vm/variables_support.h"
#include "vm/declarations.h"
#include "vm/proc_frames.h"
#include "vm/variable_scopes.h"
#include "vm/variable_text.h"

namespace {

using namespace vmtest;

class VariableStore : public VarTest {};

std::vector<uint8_t> ref(uint8_t tag, uint32_t id) {
  std::vector<uint8_t> r(5);
  r[0] = tag;
  le_put32(r.data() + 1, id);
  return r;
}

std::vector<uint8_t> elem(uint32_t id, std::vector<uint32_t> subscripts) {
  std::vector<uint8_t> r(6 + 4 * subscripts.size());
  r[0] = kTagElement;
  le_put32(r.data() + 1, id);
  r[5] = uint8_t(subscripts.size());
  for (size_t i = 0; i < subscripts.size(); ++i) le_put32(r.data() + 6 + 4 * i, subscripts[i]);
  return r;
}

TEST_F(VariableStore, NamesAreFoundAgainUpperCasedAndCutTo63) {
  uint32_t a = var_lookup("ALPHA");
  EXPECT_EQ(a, 8u);  // the first entry handed out; id 0 names nothing
  EXPECT_EQ(var_lookup("ALPHA"), a);
  EXPECT_EQ(var_lookupn("alpha", 5), a);
  EXPECT_EQ(var_lookup("BETA"), 16u);
  EXPECT_EQ(var_find("GAMMA"), -1);
  EXPECT_EQ(var_entry(0), nullptr);

  std::string long70(70, 'N');
  long70[65] = 'X';  // differs only after the 63rd character
  uint32_t cut = var_lookup(long70.c_str());
  EXPECT_EQ(std::string(var_symname(cut)), std::string(63, 'N'));
  EXPECT_EQ(var_lookup(std::string(64, 'N').c_str()), cut);
  EXPECT_EQ(var_lookupn(long70.data(), 70), cut);

  // A LOCAL's own name is cut on its own, so a long procedure name does not
  // make two variables of the procedure one.
  std::string proc(40, 'P');
  std::string one = "@" + proc + ":" + std::string(50, 'A') + "1";
  std::string two = "@" + proc + ":" + std::string(50, 'A') + "2";
  EXPECT_NE(var_lookup(one.c_str()), var_lookup(two.c_str()));
  EXPECT_EQ(std::string(var_ownname(var_lookup(one.c_str()))), std::string(50, 'A') + "1");
  std::string longOwn = "#" + proc + ":" + std::string(70, 'S');
  EXPECT_EQ(std::string(var_ownname(var_lookup(longOwn.c_str()))), std::string(63, 'S'));
}

// Every name stays found under its own id while the store fills up to its
// capacity, and after a name is wiped out of the middle.
TEST_F(VariableStore, EveryNameIsFoundAgainAsTheStoreFills) {
  for (uint32_t i = 0; i < 2000; ++i) {
    std::string name = "W" + std::to_string(i);
    ASSERT_EQ(var_lookup(name.c_str()), (i + 1) * 8) << name;
    if (i % 61 == 0) {
      for (uint32_t j = 0; j <= i; ++j) ASSERT_EQ(var_find(("W" + std::to_string(j)).c_str()), int32_t(j + 1) * 8);
    }
  }
  for (uint32_t i = 0; i < 2000; ++i) ASSERT_EQ(var_lookup(("W" + std::to_string(i)).c_str()), (i + 1) * 8);
  EXPECT_EQ(var_entries(), 2000u);
  var_remove(700 * 8);
  EXPECT_EQ(var_find("W699"), -1);
  for (uint32_t i = 0; i < 2000; ++i) {
    if (i == 699) continue;
    ASSERT_EQ(var_find(("W" + std::to_string(i)).c_str()), int32_t(i + 1) * 8);
  }
  EXPECT_EQ(var_lookup("ANEWONE"), 700u * 8);  // the wiped entry, taken again
}

TEST_F(VariableStore, The2001stNameIsError94UntilOneIsWiped) {
  for (int i = 0; i < 2000; ++i) var_lookup(("V" + std::to_string(i)).c_str());
  EXPECT_EQ(var_entries(), 2000u);
  EXPECT_EQ(Ends([] { var_lookup("ONEMORE"); }), "ERROR R0094: too many variables: Use WipeVar()");

  // Releasing a variable keeps its name; wiping it gives the entry back.
  NextRun();
  uint8_t v5[] = {kTagVariable, 0, 0, 0, 0};
  le_put32(v5 + 1, uint32_t(var_find("V5")));
  var_cell(v5, kTagLogical, 1);
  var_free(v5);
  EXPECT_EQ(Ends([] { var_lookup("ONEMORE"); }), "ERROR R0094: too many variables: Use WipeVar()");

  NextRun();
  uint8_t name[] = {kTagCounted, 2, 'v', '5'};
  VmWord words[2] = {1, item_word(name)};
  ASSERT_TRUE(Completes([&] { wipevar(words); }));
  rpn_pop();
  EXPECT_EQ(var_find("V5"), -1);
  uint32_t id = 0;
  ASSERT_TRUE(Completes([&] { id = var_lookup("ONEMORE"); }));
  EXPECT_EQ(id, 6u * 8);  // V5's entry, the sixth
  EXPECT_EQ(var_find("V6"), 7 * 8);  // later names moved down in the pool but keep their ids
  EXPECT_EQ(std::string(var_symname(7 * 8)), "V6");
}

TEST_F(VariableStore, AFullNamePoolIsError94) {
  var_init(10);  // 70 bytes of names
  for (char c : std::string("ABC")) var_lookup((std::string(22, c)).c_str());
  EXPECT_EQ(Ends([] { var_lookup("DDDDD"); }), "ERROR R0094: too many variables: Use WipeVar()");
}

TEST_F(VariableStore, AStoreOrACellThatCannotBeHadIsError97) {
  EXPECT_EQ(Ends([] { var_init(200000); }), "ERROR R0097: insufficient memory");
  NextRun();
  // Ten cells for ten names; hiding keeps cells that the names no longer use.
  var_init(10);
  std::vector<std::vector<uint8_t>> names;
  for (int i = 0; i < 10; ++i) {
    names.push_back(ref(kTagVariable, var_lookup(("C" + std::to_string(i)).c_str())));
    var_cell(names.back().data(), kTagLogical, 1);
  }
  VmWord none = 0;
  frame_open("P", &none);
  var_free(names[3].data());
  ASSERT_TRUE(Completes([&] { declare_private(names[0].data(), nullptr); }));
  EXPECT_EQ(var_entry(vi_u32(names[0].data()))->cell, 3);  // the freed cell, taken again
  EXPECT_EQ(Ends([&] { declare_private(names[1].data(), nullptr); }), "ERROR R0097: insufficient memory");
}

// The end of a level frees the cells that level owns at that moment: one
// passed to level 1 stays, one freed earlier by RELEASE is not freed twice,
// and cells taken again after many calls still belong to the right level.
TEST_F(VariableStore, TheEndOfALevelFreesOnlyTheCellsItOwnsNow) {
  var_init(6);
  std::vector<uint8_t> kept = ref(kTagVariable, var_lookup("KEPT"));
  std::vector<uint8_t> outer = ref(kTagVariable, var_lookup("OUTER"));
  std::vector<uint8_t> a = ref(kTagVariable, var_lookup("A"));
  std::vector<uint8_t> b = ref(kTagVariable, var_lookup("B"));
  std::vector<uint8_t> moved = ref(kTagVariable, var_lookup("MOVED"));
  VmWord none = 0;
  frame_open("P", &none);
  frame_open("R", &none);
  var_cell(outer.data(), kTagLogical, 1);
  // Three new cells a call in a table of six: the freed ones are taken again.
  for (int call = 0; call < 50; ++call) {
    frame_open("Q", &none);
    var_cell(a.data(), kTagLogical, 1);
    var_cell(b.data(), kTagLogical, 1);
    var_cell(moved.data(), kTagLogical, 1);
    var_free(a.data());
    var_setlevelsym(vi_u32(moved.data()), kLevelPublic);
    var_cell(kept.data(), kTagLogical, 1);
    frame_close();
    rpn_pop();
    EXPECT_EQ(var_symvalue(vi_u32(a.data())), nullptr);
    EXPECT_EQ(var_symvalue(vi_u32(b.data())), nullptr);
    EXPECT_EQ(var_symvalue(vi_u32(kept.data())), nullptr);
    ASSERT_NE(var_symvalue(vi_u32(moved.data())), nullptr);
    EXPECT_EQ(var_symvalue(vi_u32(moved.data()))->level, kLevelPublic);
    ASSERT_NE(var_symvalue(vi_u32(outer.data())), nullptr);
    EXPECT_EQ(var_symvalue(vi_u32(outer.data()))->level, 2);
  }
  frame_close();
  rpn_pop();
  EXPECT_EQ(var_symvalue(vi_u32(outer.data())), nullptr);
  ASSERT_NE(var_symvalue(vi_u32(moved.data())), nullptr);
  frame_close();
  rpn_pop();
  EXPECT_EQ(var_symvalue(vi_u32(moved.data())), nullptr);
}

TEST_F(VariableStore, WipevarWantsOneArgumentAndFreesTheCell) {
  uint8_t x[] = {kTagVariable, 0, 0, 0, 0};
  le_put32(x + 1, var_lookup("X"));
  var_putstr("a text of some length", x, 21);
  int32_t cell = var_entry(vi_u32(x))->cell;
  uint8_t name[] = {kTagText, 'X', 0};
  VmWord words[2] = {1, item_word(name)};
  ASSERT_TRUE(Completes([&] { wipevar(words); }));
  EXPECT_EQ(var_find("X"), -1);
  EXPECT_EQ(var_cellat(cell)->level, kLevelFree);
  EXPECT_EQ(rpn_top()->kind, kItemLogical);

  VmWord none[1] = {0};
  EXPECT_EQ(Ends([&] { wipevar(none); }), "ERROR R0005: invalid number of parameters");
}

// Where a variable's text lives as it is assigned texts of other lengths.
TEST_F(VariableStore, TextsLiveInlineInBlocksOrInArenaBuffers) {
  auto x = ref(kTagVariable, var_lookup("X"));
  auto put = [&](uint32_t n) {
    std::string s(n, 'x');
    var_putstr(s.data(), x.data(), n);
    StoredValue* v = &var_symvalue(vi_u32(x.data()))->value;
    EXPECT_EQ(std::string(sv_data(v), n), s);
    return v;
  };
  struct Case {
    uint32_t length;
    uint8_t storage;
    uint32_t capacity;  // of a buffer
    bool samePlace;     // the buffer held before is kept
  } cases[] = {
      {8, kStoreInline, 0, false},  {9, kStoreBlock, 80, false},   {80, kStoreBlock, 80, true},
      {81, kStoreArena, 96, false}, {96, kStoreArena, 96, true},    {200, kStoreArena, 224, false},
      {150, kStoreArena, 224, true}, {60, kStoreBlock, 80, false},  {3, kStoreInline, 0, false},
  };
  const char* before = nullptr;
  for (const Case& c : cases) {
    StoredValue* v = put(c.length);
    EXPECT_EQ(v->storage, c.storage) << c.length;
    if (c.storage == kStoreInline) continue;
    EXPECT_EQ(v->buffer.capacity, c.capacity) << c.length;
    // A new buffer shows in its capacity or kind; the arena may well hand
    // out the address just freed.
    if (c.samePlace) {
      EXPECT_EQ(v->buffer.chars, before) << c.length;
    }
    before = v->buffer.chars;
  }
  // Every block went back to the pool.
  EXPECT_NE(text_block_alloc(), nullptr);
}

TEST_F(VariableStore, ElementTextsNeverTakeBlocks) {
  uint32_t id = var_lookup("A");
  auto decl = elem(id, {1});
  arr_declare(decl.data());
  auto first = elem(id, {0});
  var_putstr("twelve chars", first.data(), 12);
  StoredValue* e = arr_at(var_symvalue(id)->value.array, 0);
  EXPECT_EQ(e->storage, kStoreArena);
  EXPECT_EQ(shown(&var_symvalue(id)->value), "{'twelve chars',.F.}");
}

TEST_F(VariableStore, ElementReferencesNeedAnArrayOfTheirShape) {
  uint32_t a = var_lookup("A");
  uint32_t n = var_lookup("N");
  var_symcell(n, kTagWord, 2)->word = 1;
  auto dims = elem(a, {2, 3});  // DECLARE a[3, 4]
  arr_declare(dims.data());
  ArrayDesc* array = var_symvalue(a)->value.array;
  EXPECT_EQ(array->count, 12u);
  // a[2, 3] (0-based 1, 2) is element 1 x 4 + 2.
  auto e23 = elem(a, {1, 2});
  EXPECT_EQ(var_cell(e23.data(), kTagWord, 2), arr_at(array, 6));

  struct Case {
    std::vector<uint8_t> reference;
    const char* line;
  } cases[] = {
      {elem(n, {0}), "ERROR R0015: variable is not ARRAY: N[ 1 ]"},
      {elem(a, {0}), "ERROR R0102: invalid array construction: A[ 1 ]"},
      {elem(a, {3, 0}), "ERROR R0017: invalid ARRAY element: A[ 4, 1 ]"},
      {elem(a, {0, 4}), "ERROR R0017: invalid ARRAY element: A[ 1, 5 ]"},
      {{kTagField, 8, 0, 0, 0, 255}, "ERROR R0017: invalid ARRAY element: A"},
      {{kTagName, 'B', 0}, "ERROR R0028: invalid parameter type"},
  };
  for (const Case& c : cases) {
    NextRun();
    EXPECT_EQ(Ends([&] { var_cell(c.reference.data(), kTagLogical, 1); }), c.line);
  }
  // Reading through one subscript fewer reaches the whole array.
  auto row = elem(a, {1});
  EXPECT_EQ(ref_resolve(row.data()), 1);
  EXPECT_EQ(value_reg().currentCell, &var_symvalue(a)->value);
}

TEST_F(VariableStore, DeclareRefusesEmptyAndHugeArrays) {
  uint32_t a = var_lookup("A");
  ASSERT_TRUE(Completes([&] { arr_declare(elem(a, {17855}).data()); }));
  EXPECT_EQ(var_symvalue(a)->value.array->count, 17856u);
  EXPECT_EQ(Ends([&] { arr_declare(elem(a, {17856}).data()); }), "ERROR R0017: invalid ARRAY element: A[ 17857 ]");
  NextRun();
  EXPECT_EQ(Ends([&] { arr_declare(elem(a, {99, 179}).data()); }),
            "ERROR R0017: invalid ARRAY element: A[ 100, 180 ]");
}

TEST_F(VariableStore, DisplayNamesOfLocalsAndStatics) {
  uint32_t local = var_lookup("@MAIN:COUNT");
  uint32_t stat = var_lookup("#MAIN:TOTAL");
  EXPECT_STREQ(ref_name(ref(kTagVariable, local).data()), "COUNT {Local}");
  EXPECT_STREQ(ref_name(ref(kTagByRef, stat).data()), "TOTAL {Static}");
  EXPECT_STREQ(ref_name(ref(kTagMemvar, var_lookup("PLAIN")).data()), "PLAIN");
  EXPECT_EQ(Ends([&] { rt_error(kErrUndefined, ref(kTagVariable, local).data()); }),
            "ERROR R0007: variable not defined: COUNT {Local}");
}

TEST_F(VariableStore, ReferenceClassesAndSizes) {
  struct Case {
    std::vector<uint8_t> item;
    uint8_t cls;
    uint32_t size;
  } cases[] = {
      {{kTagField, 8, 0, 0, 0, 1}, 12, 6}, {{kTagVariable, 8, 0, 0, 0}, 12, 5},
      {{kTagByRef, 8, 0, 0, 0}, 12, 5},    {{kTagMemvar, 8, 0, 0, 0}, 13, 5},
      {elem(8, {1, 2}), 14, 14},           {{kTagName, 'A', 0}, 16, 5},
      {{kTagBlock, 0, 0, 0, 0}, 19, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ref_class(c.item.data()), c.cls) << int(c.item[0]);
    EXPECT_EQ(ref_size(c.item.data()), c.size) << int(c.item[0]);
  }
  EXPECT_EQ(ref_class(std::vector<uint8_t>{kTagArrayName, 'A', 0}.data()), 14);
  StackItem* s = rpn_newitem();
  s->kind = kItemNumber;
  s->number = {kFormDouble, 0, 1.5};
  EXPECT_EQ(ref_class(reinterpret_cast<uint8_t*>(s)), kTagDouble);
  EXPECT_EQ(Ends([] { ref_size(std::vector<uint8_t>{kTagText, 0}.data()); }), "ERROR R0028: invalid parameter type");
}

TEST_F(VariableStore, TextsMoveBetweenVariablesAndHandles) {
  auto x = ref(kTagVariable, var_lookup("X"));
  auto y = ref(kTagVariable, var_lookup("Y"));
  std::string long100(100, 'L');
  var_putstr(long100.data(), x.data(), 100);
  char* chars = sv_data(&var_symvalue(vi_u32(x.data()))->value);
  ref_resolve(x.data());
  StrBuffer taken = str_take();
  EXPECT_EQ(taken.buffer, chars);  // moved, not copied
  EXPECT_EQ(var("X"), "NIL");
  var_takestr(y.data(), taken.handle, 100);
  EXPECT_EQ(sv_data(&var_symvalue(vi_u32(y.data()))->value), chars);  // adopted
  EXPECT_EQ(str_inuse(), 0);

  // A buffer far larger than the text is copied and freed instead.
  StrBuffer big = str_alloc(400);
  std::memcpy(big.buffer, long100.data(), 100);
  var_takestr(x.data(), big.handle, 100);
  EXPECT_NE(sv_data(&var_symvalue(vi_u32(x.data()))->value), big.buffer);
  EXPECT_EQ(var("X"), "'" + long100 + "'");
  EXPECT_EQ(str_inuse(), 0);

  // An inline text is copied into a new handle and stays.
  var_putstr("short", x.data(), 5);
  ref_resolve(x.data());
  StrBuffer copy = str_take();
  EXPECT_EQ(std::string(copy.buffer, 5), "short");
  EXPECT_EQ(var("X"), "'short'");
  str_free(copy.handle);
}

}  // namespace
