// "&name" expansion of the text on top of the value stack: replacements, names left alone, repeated expansion and its limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/vm/vm_fixture.h"
#include "vm/routine_table.h"
#include "vm/stored_value.h"
#include "vm/text_ops.h"
#include "vm/value_stack.h"
#include "vm/variable_store.h"

namespace {

using namespace vmtest;

class TextExpansion : public VmTest {
 protected:
  // Reserves a text cell of exactly the value's size and copies the bytes without a terminator.
  // Names can be given in capitals although the texts use small letters, because "&v" finds V.
  static void SetText(const char* name, const std::string& value) {
    StoredValue* v = var_symcell(var_lookup(name), kTagText, int32_t(value.size()));
    std::memcpy(sv_data(v), value.data(), value.size());
  }
  static void PushText(const std::string& text) {
    item_settext(rpn_newitem(), text.data(), uint32_t(text.size()));
  }
  static void Expand() {
    // The words stay zero because the text to expand is taken from the value stack, where the
    // result also replaces it.
    VmWord words[5] = {};
    rtn_find("KVN_EXPNDSTRMC")(words);
  }
  static std::string Top() { return std::string(rpn_top()->text.chars, rpn_top()->text.length); }
};

TEST_F(TextExpansion, ReplacesNamesOfTextVariables) {
  SetText("V", "1");
  SetText("V2", "two");
  SetText("REF", "&w");
  SetText("W", "z");
  SetText("AMP", "&");
  SetText("EMPTY", "");
  var_symcell(var_lookup("N"), kTagDouble, 8)->number = 5;
  // The lookup alone makes the name known but gives it no value, so "&novalue" stays as it is,
  // like an unknown name or the number in N.
  var_lookup("NOVALUE");
  // A dot after a name ends it and is consumed: "x=&v..y" keeps only the second dot. Values are
  // scanned again together with what follows them: "&amp.v" becomes "&v" and then "1". In "&&v."
  // the first "&" has no name behind it and stays, giving "&1".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a & b", "a & b"},
      {"", ""},
      {"x=&v.", "x=1"},
      {"x=&v..y", "x=1.y"},
      {"&V&v", "11"},
      {"&v2.&v", "two1"},
      {"&vv", "&vv"},               // a longer name is another name
      {"&ref", "z"},                // the value is expanded again
      {"[&ref.]", "[z]"},
      {"&n. &novalue &unknown &1 &", "&n. &novalue &unknown &1 &"},
      {"&amp.v", "1"},              // the "&" the value brings in finds "v"
      {"a&empty.b", "ab"},
      {"&&v.", "&1"},
  };
  for (const auto& [text, expanded] : cases) {
    PushText(text);
    ASSERT_TRUE(Completes([] { Expand(); })) << text;
    EXPECT_EQ(Top(), expanded) << text;
    // The result takes the place of the text, so the height stays 1; the pop then leaves an empty
    // stack for the next case.
    EXPECT_EQ(rpn_height(), 1) << text;
    rpn_pop();
  }
}

TEST_F(TextExpansion, BothRoutineNamesExpand) {
  SetText("V", "1");
  for (const char* name : {"KVN_EXPNDSTRMC", "EXPNDSTRMC_KXRPN"}) {
    PushText("<&v>");
    VmWord words[5] = {};
    rtn_find(name)(words);
    EXPECT_EQ(Top(), "<1>") << name;
    rpn_pop();
  }
}

TEST_F(TextExpansion, ASelfReferenceStopsAfterAThousandReplacements) {
  SetText("S", "&s");
  PushText("&s");
  // The first twelve characters are just "ERROR R0120:", so the wording behind the number may
  // change.
  EXPECT_EQ(Ends([] { Expand(); }).substr(0, 12), "ERROR R0120:");

  // A value that grows a little each time reaches the count first.
  NextRun();
  SetText("G", "x&g");
  PushText("&g");
  EXPECT_EQ(Ends([] { Expand(); }).substr(0, 12), "ERROR R0120:");

  // A chain of exactly a thousand replacements still completes.
  NextRun();
  // C0 to C998 each name the next variable and C999 holds "end": 999 steps along the chain plus
  // the last replacement make exactly 1000. One more variable would reach the error.
  for (int i = 0; i < 1000; ++i)
    SetText(("C" + std::to_string(i)).c_str(), i + 1 < 1000 ? "&c" + std::to_string(i + 1) : "end");
  PushText("&c0");
  ASSERT_TRUE(Completes([] { Expand(); }));
  EXPECT_EQ(Top(), "end");
}

TEST_F(TextExpansion, AResultAtTheTextLimitIsRefused) {
  // Two halves add up to the limit itself, so the limit is the first length refused and not the
  // last one allowed.
  SetText("BIG", std::string(kTextResultLimit / 2, 'b'));
  PushText("&big&big");
  EXPECT_EQ(Ends([] { Expand(); }).substr(0, 12), "ERROR R0120:");
}

TEST_F(TextExpansion, ANonTextIsRefused) {
  // Built by hand as a logical, because the expansion must check the kind before it reads the item
  // as a text.
  StackItem* item = rpn_newitem();
  item->kind = kItemLogical;
  item->logical = 1;
  EXPECT_EQ(Ends([] { Expand(); }).substr(0, 12), "ERROR R0004:");
}

}  // namespace
