// The web built-ins called as compiled code calls them: argument counts and types, field lookups, marker names resolved by SET PRECEDENCE, growing output, and buffers that cannot be had.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/string.h"
#include "tests/vm/vm_fixture.h"
#include "vm/reference_access.h"
#include "vm/stored_value.h"
#include "vm/value_register.h"
#include "vm/variable_store.h"
#include "web/server_config.h"
#include "web/web_builtins.h"

namespace {

using namespace vmtest;

// Calls the web built-ins directly with hand-built argument words and compares the text each
// leaves on the evaluation stack, or the error line with which it ends the run. Arguments are
// tagged byte vectors turned into words; the fixture installs a host table with four form fields
// and clears the field hooks around each test. A successful call goes through Result, which also
// checks and restores the stack height. A refused call goes through Ends, and NextRun must follow
// before the same test calls another routine.
const QueryField kFields[] = {{"NAME", "Ann"}, {"CITY", "Rio"}, {"A", "1"}, {"A", "2"}};
const QueryField* test_fields() { return kFields; }
// Written out by hand, so it must change together with kFields.
int test_field_count() { return 4; }
const HostTable kFieldHost = {host_none, host_none, page_write, test_fields, test_field_count,
                              host_text, host_text, host_none, host_page};

// The field CITY of the current work area holds "Plaza" while fields exist.
bool fieldsFirst = false;
// Stands in for a work area by filling the value register as a text. The buffer is static because
// the register keeps a pointer to it after the return. False for any other name lets the lookup go
// on to the memory variables, which is how NAME still resolves when fields come first.
bool load_field(const char* name, uint8_t) {
  static char value[] = "Plaza";
  if (std::strcmp(name, "CITY") != 0) return false;
  ValueRegister& reg = value_reg();
  reg.type = kTagText;
  reg.data = value;
  reg.length = 5;
  reg.currentCell = nullptr;
  return true;
}
// Reads the flag at each call, so a test can flip the precedence without installing the hooks
// again.
bool memvars_first() { return !fieldsFirst; }

// A constant argument as compiled code holds it.
std::vector<uint8_t> text_item(const std::string& text) {
  // Tag byte, characters, closing zero: "x" becomes three bytes. The + 1 below takes in the zero
  // that c_str() guarantees.
  std::string bytes = char(kTagText) + text;
  return std::vector<uint8_t>(bytes.c_str(), bytes.c_str() + bytes.size() + 1);
}
// The value follows the tag in 16 bits, low byte first: 300 is stored as 44, 1. Higher bits are
// dropped.
std::vector<uint8_t> number_item(int n) { return {kTagWord, uint8_t(n), uint8_t(n >> 8)}; }
std::vector<uint8_t> double_item(double d) {
  uint8_t bytes[9] = {kTagDouble};
  std::memcpy(bytes + 1, &d, 8);
  return std::vector<uint8_t>(bytes, bytes + 9);
}
std::vector<uint8_t> logical_item(bool b) { return {kTagLogical, uint8_t(b ? 1 : 0)}; }
// The routine reads the item through this word, so the vector must outlive the call. A temporary
// in the argument list does, as it lives to the end of the full expression.
VmWord w(const std::vector<uint8_t>& item) { return item_word(item.data()); }

class WebBuiltins : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    host_init(&kFieldHost, 2000, "");
    fieldsFirst = false;
    field_set_hooks({});
  }
  void TearDown() override {
    field_set_hooks({});
    VmTest::TearDown();
  }

  // The text the routine leaves; the run must not end.
  std::string Result(VmRoutine routine, const std::vector<VmWord>& words) {
    int height = rpn_height();
    // A run that ends comes back as a text with its error line, so the caller's comparison fails
    // and shows the reason.
    if (!Completes([&] { routine(words.data()); })) return "<the run ended: " + error_line() + ">";
    EXPECT_EQ(rpn_height(), height + 1);
    StackItem* top = rpn_top();
    // Copied before the pop, while the stack item still holds the characters.
    std::string text = top->kind == kItemText ? std::string(top->text.chars, top->text.length) : "<not a text>";
    rpn_pop();
    return text;
  }
  static void SetText(const char* name, const std::string& value) {
    StoredValue* v = var_symcell(var_lookup(name), kTagText, int32_t(value.size()));
    std::memcpy(sv_data(v), value.data(), value.size());
  }
  // Takes every free byte of the arena, so the next allocation fails.
  static void FillArena() {
    // Takes the largest free block each time until none is left, since one request could not cover
    // a fragmented arena.
    for (uint32_t free = arena_bigfree(); free > 0; free = arena_bigfree())
      ASSERT_NE(arena_alloc(free), nullptr);
  }
};

TEST_F(WebBuiltins, FieldsByNumberAndName) {
  zepfieldcount(nullptr);
  EXPECT_EQ(rpn_top()->kind, kItemNumber);
  EXPECT_EQ(rpn_top()->number.integer, 4);
  rpn_pop();
  struct Case {
    VmRoutine routine;
    std::vector<uint8_t> argument;
    const char* result;
  };
  // Numbers count from 1, and those outside 1 to 4 give an empty text. A double is truncated, not
  // rounded: 2.9 picks field 2. Names match whole and without regard to case, and of the two
  // fields A the name finds the first, while number 4 reaches the second.
  const Case cases[] = {
      {zepfieldname, number_item(1), "NAME"},
      {zepfieldname, number_item(4), "A"},
      {zepfieldname, number_item(5), ""},
      {zepfieldname, number_item(0), ""},
      {zepfieldname, double_item(-1), ""},
      {zepfieldname, double_item(2.9), "CITY"},
      {zepfieldvalue, number_item(2), "Rio"},
      {zepfieldvalue, number_item(4), "2"},
      {zepfieldvalue, double_item(-3), ""},
      {zepfieldvalue, text_item("city"), "Rio"},
      {zepfieldvalue, text_item("a"), "1"},
      {zepfieldvalue, text_item("cit"), ""},
      {zepfieldvalue, text_item(""), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Result(c.routine, {w(c.argument)}), c.result) << c.result;
}

TEST_F(WebBuiltins, AFieldNameOfTwoHundredCharactersMatchesNothing) {
  // Static because the host table's lambdas capture nothing and can reach only static data.
  static std::string long199(199, 'B');
  static std::string long200(200, 'C');
  static const QueryField longFields[] = {{long199.c_str(), "199"}, {long200.c_str(), "200"}};
  static const HostTable host = {host_none, host_none, page_write, [] { return &longFields[0]; },
                                 [] { return 2; }, host_text, host_text, host_none, host_page};
  host_init(&host, 2000, "");
  EXPECT_EQ(Result(zepfieldvalue, {w(text_item(std::string(199, 'b')))}), "199");
  // Refused for its length alone: the name is identical to the field's, even in case.
  EXPECT_EQ(Result(zepfieldvalue, {w(text_item(long200))}), "");
}

TEST_F(WebBuiltins, FieldArgumentsOfOtherTypesAreRefused) {
  static std::vector<uint8_t> logical = logical_item(true);
  static std::vector<uint8_t> nil = {kTagNil};
  EXPECT_EQ(Ends([] { zepfieldvalue(std::vector<VmWord>{w(logical)}.data()); }).substr(0, 12), "ERROR R0004:");
  NextRun();
  EXPECT_EQ(Ends([] { zepfieldvalue(std::vector<VmWord>{w(nil)}.data()); }).substr(0, 12), "ERROR R0004:");
  NextRun();
  EXPECT_EQ(Ends([] { zepfieldname(std::vector<VmWord>{w(text_item("1"))}.data()); }).substr(0, 12),
            "ERROR R0004:");
}

TEST_F(WebBuiltins, ConfigurationKeys) {
  std::string path = testing::TempDir() + "web_builtins_test.cfg";
  std::string key100(100, 'k');
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "ZEPDir=/srv/zep\r\nGreeting=Hello\r\n%s=hundred\r\n", key100.c_str());
  std::fclose(f);
  ServerConfig config;
  String operand;
  // The built-in is not handed the configuration, so this load has to come before the lookups.
  ASSERT_EQ(config_load(path.c_str(), config, operand), 1);
  std::remove(path.c_str());

  // The first word is the argument count, unlike zepfieldname and zepfieldvalue, which take their
  // argument at once.
  EXPECT_EQ(Result(zepconfigvar, {1, w(text_item("zepdir"))}), "/srv/zep");
  EXPECT_EQ(Result(zepconfigvar, {1, w(text_item("GREETING"))}), "Hello");
  EXPECT_EQ(Result(zepconfigvar, {1, w(text_item("missing"))}), "");
  EXPECT_EQ(Result(zepconfigvar, {1, w(text_item(key100))}), "hundred");

  // One character over the longest accepted key, and reported as a wrong type with the key in
  // full.
  static std::vector<uint8_t> key101 = text_item(std::string(101, 'k'));
  EXPECT_EQ(Ends([] { zepconfigvar(std::vector<VmWord>{1, w(key101)}.data()); }), "ERROR R0004: invalid parameter type: " + std::string(101, 'k'));
  NextRun();
  EXPECT_EQ(Ends([] { zepconfigvar(std::vector<VmWord>{0}.data()); }).substr(0, 12), "ERROR R0005:");
  NextRun();
  static std::vector<uint8_t> key = text_item("zepdir");
  EXPECT_EQ(Ends([] { zepconfigvar(std::vector<VmWord>{2, w(key), w(key)}.data()); }).substr(0, 12),
            "ERROR R0005:");
}

TEST_F(WebBuiltins, TranslateTakesOneOrTwoArgumentsAndRawAsAWordOrAValue) {
  std::vector<uint8_t> text = text_item("a<b \x87");
  std::vector<uint8_t> yes = logical_item(true);
  std::vector<uint8_t> no = logical_item(false);
  // The low byte of the first word is the count; bit 8 marks the first argument as an immediate
  // word and bit 9 the second. Here rawWord | 2 is 514.
  const VmWord rawWord = 1 << 9;  // the second argument is a word
  EXPECT_EQ(Result(translatehtml, {1, w(text)}), "a&lt;b &ccedil;");
  // Raw keeps the markup characters only; byte 0x87, the c with cedilla of code page 437, is still
  // translated.
  EXPECT_EQ(Result(translatehtml, {2, w(text), w(yes)}), "a<b &ccedil;");
  EXPECT_EQ(Result(translatehtml, {2, w(text), w(no)}), "a&lt;b &ccedil;");
  EXPECT_EQ(Result(translatehtml, {2, w(text), kAbsent}), "a&lt;b &ccedil;");
  EXPECT_EQ(Result(translatehtml, {rawWord | 2, w(text), 1}), "a<b &ccedil;");
  EXPECT_EQ(Result(translatehtml, {rawWord | 2, w(text), 0}), "a&lt;b &ccedil;");
  EXPECT_EQ(Result(translatehtml, {1, w(text_item(""))}), "&nbsp");

  static std::vector<uint8_t> t = text_item("x");
  EXPECT_EQ(Ends([] { translatehtml(std::vector<VmWord>{0}.data()); }).substr(0, 12), "ERROR R0005:");
  NextRun();
  EXPECT_EQ(Ends([] { translatehtml(std::vector<VmWord>{3, w(t), w(t), w(t)}.data()); }).substr(0, 12),
            "ERROR R0005:");
  NextRun();
  // A number that went as a word where the text belongs.
  EXPECT_EQ(Ends([] { translatehtml(std::vector<VmWord>{1 | 1 << 8, 7}.data()); }).substr(0, 12),
            "ERROR R0004:");
}

TEST_F(WebBuiltins, TranslateOfALongTextIsNeverCut) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "\x87<";
  std::string want;
  for (int i = 0; i < 3000; ++i) want += "&ccedil;&lt;";
  // Each two-byte pair grows to 12, so 6000 bytes of input become 36000.
  EXPECT_EQ(Result(translatehtml, {1, w(text_item(text))}), want);
}

TEST_F(WebBuiltins, ExpandResolvesNamesInTheOrderOfPrecedence) {
  SetText("NAME", "Ann");
  SetText("CITY", "Lisbon");
  field_set_hooks({load_field, memvars_first, nullptr, nullptr, nullptr});
  std::vector<uint8_t> text = text_item("@name in @city, @City.");
  // The dot that closes a marker is swallowed, while a comma or space ends the name and stays in
  // the output.
  EXPECT_EQ(Result(expandhtml, {1, w(text)}), "Ann in Lisbon, Lisbon");
  fieldsFirst = true;
  EXPECT_EQ(Result(expandhtml, {1, w(text)}), "Ann in Plaza, Plaza");
  // Further arguments are ignored.
  EXPECT_EQ(Result(expandhtml, {2, w(text), w(number_item(1))}), "Ann in Plaza, Plaza");
  EXPECT_EQ(Ends([] { expandhtml(std::vector<VmWord>{0}.data()); }).substr(0, 12), "ERROR R0005:");
}

TEST_F(WebBuiltins, AMarkerNameIsCutToTheLengthOfVariableNames) {
  SetText(std::string(63, 'N').c_str(), "found");
  std::vector<uint8_t> text = text_item("<@" + std::string(70, 'n') + ".|@" + std::string(62, 'n') + ">");
  // The 70 characters are cut to 63 and find the variable. The 62-character name finds none, so
  // its marker stays as written, with the @.
  EXPECT_EQ(Result(expandhtml, {1, w(text)}), "<found|@" + std::string(62, 'n') + ">");
}

TEST_F(WebBuiltins, ExpandGrowsItsOutputKeepingWhatItHolds) {
  std::string value(5000, 'v');
  SetText("V", value);
  std::string text, want;
  for (int i = 0; i < 3; ++i) {
    text += std::to_string(i) + "@v." + std::string(3000, '-');
    want += std::to_string(i) + value + std::string(3000, '-');
  }
  // Each round puts out 1 + 5000 + 3000 characters, 24003 in all from 9012 of input.
  std::string got = Result(expandhtml, {1, w(text_item(text))});
  EXPECT_EQ(got.size(), want.size());
  // Compared as a bool so that a failure does not print both long texts.
  EXPECT_TRUE(got == want);
}

TEST_F(WebBuiltins, ABufferThatCannotBeHadIsErrorNinetySeven) {
  static std::vector<uint8_t> text = text_item("plain text");
  // Filled once for all three calls: the arena stays full across NextRun, and the argument vectors
  // do not live in it.
  FillArena();
  EXPECT_EQ(Ends([] { translatehtml(std::vector<VmWord>{1, w(text)}.data()); }).substr(0, 12), "ERROR R0097:");
  NextRun();
  EXPECT_EQ(Ends([] { expandhtml(std::vector<VmWord>{1, w(text)}.data()); }).substr(0, 12), "ERROR R0097:");
  NextRun();
  static std::vector<uint8_t> long_text = text_item(std::string(100, '.'));
  EXPECT_EQ(Ends([] { zepencode(std::vector<VmWord>{w(long_text)}.data()); }).substr(0, 12), "ERROR R0097:");
}

}  // namespace
