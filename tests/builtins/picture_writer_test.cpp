// Tests of the picture writer that ? and ?? write values through: given pictures, default pictures and the display text.
#include "builtins/picture_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/html_text.h"
#include "builtins/builtin_routines.h"
#include "builtins/picture.h"
#include "support/settings_support.h"
#include "support/value_items.h"
#include "vm/argument_load.h"
#include "vm/date_time_text.h"
#include "vm/display_text.h"
#include "vm/output_channels.h"
#include "vm/print_command.h"
#include "vm/run_services.h"
#include "vm/stack_results.h"
#include "vm/value_stack.h"
#include "vm/vm_fixture.h"

namespace {

// Clears the whole item first, so fields that a kind does not use read as zero and not as whatever
// was on the stack. The builders below then set only what their kind needs.
StackItem item(ItemKind kind) {
  StackItem v;
  std::memset(&v, 0, sizeof v);
  v.tag = kTagStackItem;
  v.kind = kind;
  return v;
}

StackItem number(double x) {
  StackItem v = item(kItemNumber);
  v.number.form = kFormDouble;
  v.number.real = x;
  return v;
}

// The same kind as number but in the 16-bit integer form. Pictures have to shape both forms alike:
// 5 under @L 9999 gives 0005.
StackItem integer(uint16_t n) {
  StackItem v = item(kItemNumber);
  v.number.form = kFormInteger;
  v.number.integer = n;
  return v;
}

// Borrows the characters instead of copying them, so they must outlive the item; the tests pass
// string literals. Since the const is cast away, nothing may write through chars.
StackItem text(const char* chars) {
  StackItem v = item(kItemText);
  v.text.chars = const_cast<char*>(chars);
  v.text.length = uint32_t(std::strlen(chars));
  v.text.handle = -1;
  return v;
}

StackItem logical(bool value) {
  StackItem v = item(kItemLogical);
  v.logical = value ? 1 : 0;
  return v;
}

// Copies exactly eight characters, year, month and day without separators or terminator. A shorter
// text would be read past its end.
StackItem date(const char* ymd) {
  StackItem v = item(kItemDate);
  std::memcpy(v.date, ymd, 8);
  return v;
}

// The output starts out filled, so a writer that appends to it, or leaves it untouched for a value
// with an empty text such as nil, fails the comparison.
std::string written(const StackItem& v, const std::string& picture = "") {
  String out("left over");
  picture_write(&v, picture.data(), uint32_t(picture.size()), out);
  return text_of(out);
}

// The reference for values that no picture touches, made by val_text under the settings in force
// at the moment of the call.
std::string displayed(const StackItem& v) {
  String out;
  val_text(&v, out);
  return text_of(out);
}

// picture_write takes neither the settings nor the default pictures as arguments but finds them in
// shared state. Both therefore return to a known start before each test, and the default pictures
// are emptied again afterwards.
class PictureWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    set_settings() = run_start_settings();
    default_pictures_reset(default_pictures());
  }
  void TearDown() override { default_pictures_reset(default_pictures()); }
  void set_default(int kind, const std::string& picture) {
    default_picture_set(default_pictures(), kind, picture.data(), int(picture.size()));
  }
};

TEST_F(PictureWriter, WithoutAnyPictureWritesTheDisplayText) {
  set_decimals(set_settings(), 2);
  // The expected texts come from displayed, so the test ties the two routes together without
  // fixing the display format. Double blanks, an empty text and a blank date are among the values
  // because they are easily lost on the way.
  const StackItem values[] = {number(1.5),      number(-12345.678), number(123456789012.0), integer(7),
                              text("a  b<c>"), text(""),            logical(true),          logical(false),
                              date("20241231"), date("        "),   item(kItemNil),         item(kItemNull),
                              item(kItemPointer), item(kItemBinary)};
  for (const StackItem& v : values) EXPECT_EQ(written(v), displayed(v)) << displayed(v);
  // A default picture of another type leaves these alone.
  set_default(kDefaultPictureDate, "@E");
  EXPECT_EQ(written(number(1.5)), displayed(number(1.5)));
  EXPECT_EQ(written(text("abc")), "abc");
}

TEST_F(PictureWriter, AGivenPictureShapesTheValueByItsType) {
  struct Case {
    StackItem value;
    const char* picture;
    const char* out;
  };
  // Nil, null, pointer and binary items keep their own texts under a picture: 999 neither pads the
  // nil nor turns .NULL. into asterisks. Angle brackets come out as they are, since escaping is
  // left to the caller.
  const Case cases[] = {
      {number(1234.5), "9,999.99", "1,234.50"},
      {number(1234.5), "@E 9,999.99", "1.234,50"},
      {number(12345), "999", "***"},
      {integer(5), "@L 9999", "0005"},
      {number(-5), "@( 9999", "(  5)"},
      {text("abcdef"), "@R 99-99", "ab-cd"},
      {text("abc"), "@!", "ABC"},
      {text("ab"), "@S5", "ab   "},
      {text("abcdefgh"), "@S3", "abc"},
      {logical(true), "Y", "Y"},
      {logical(false), "@&", ".f."},
      {date("20240305"), "@E", "05/03/24"},
      {item(kItemNil), "999", ""},
      {item(kItemNull), "999", ".NULL."},
      {item(kItemPointer), "X", "<PTR>"},
      {item(kItemBinary), "X", "<BIN>"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.value, c.picture), c.out) << c.picture;
}

TEST_F(PictureWriter, TheDefaultPictureOfTheTypeServesWhenNoneIsGiven) {
  set_default(kDefaultPictureNumber, "@Z 999.9");
  set_default(kDefaultPictureText, "@!");
  set_default(kDefaultPictureLogical, "Y");
  set_default(kDefaultPictureDate, "@E");
  // Five blanks, the width of 999.9 with its point.
  EXPECT_EQ(written(number(0)), "     ");
  EXPECT_EQ(written(number(12.34)), " 12.3");
  EXPECT_EQ(written(text("abc")), "ABC");
  EXPECT_EQ(written(logical(false)), "N");
  EXPECT_EQ(written(date("20240305")), "05/03/24");
  // A given picture wins over the default one.
  EXPECT_EQ(written(number(12.34), "9999"), "  12");
  // The given @S2 also shuts out the default @!, so ab stays in lower case.
  EXPECT_EQ(written(text("abc"), "@S2"), "ab");
  // Types without a default picture keep their texts.
  EXPECT_EQ(written(item(kItemPointer)), "<PTR>");
}

TEST_F(PictureWriter, EachDefaultPictureServesTheTypesOfItsOwnKindOnly) {
  // Every picture here changes the text of each value of its types; every
  // other value keeps its display text.
  StackItem datetime = item(kItemDateTime);
  // 739000 is 1986 * 372 + 6 * 31 + 22, so the day is 23 July 1987, and 3661 seconds make
  // 01:01:01.
  datetime.dtime[0] = 739000;
  datetime.dtime[1] = 3661;
  struct Value {
    StackItem value;
    int kind;  // the default picture that serves it, 0 for none
  };
  const Value values[] = {{number(12.34), kDefaultPictureNumber}, {integer(7), kDefaultPictureNumber},
                          {text("abc"), kDefaultPictureText},     {logical(true), kDefaultPictureLogical},
                          {date("20240305"), kDefaultPictureDate}, {datetime, kDefaultPictureDate},
                          {item(kItemNil), 0},                     {item(kItemNull), 0},
                          {item(kItemPointer), 0},                 {item(kItemBinary), 0}};
  const std::pair<int, const char*> defaults[] = {{kDefaultPictureNumber, "@Z 999.9"},
                                                  {kDefaultPictureText, "@!"},
                                                  {kDefaultPictureLogical, "Y"},
                                                  {kDefaultPictureDate, "@E"}};
  // The virtual machine's own display text, whatever display hook is installed.
  auto own = [](const StackItem& v) {
    String out;
    if (v.kind == kItemDateTime) {
      datetime_ttoc(v.dtime[0], v.dtime[1], out);
      return text_of(out);
    }
    char room[kDisplayTextRoom];
    const char* chars = nullptr;
    int n = display_own_text(&v, room, &chars);
    // The text comes back as a pointer and a length. Its characters may lie in room, which ends
    // with this call, so they are copied into a string here.
    return std::string(chars, size_t(n));
  };
  // Four defaults and ten values make 40 checks. Six must show a change: two numbers, two dates,
  // one text and one logical. A kind mapped to the wrong default shows up both as a missing change
  // and as an unwanted one.
  for (const auto& d : defaults) {
    default_pictures_reset(default_pictures());
    set_default(d.first, d.second);
    for (const Value& v : values) {
      if (v.kind == d.first)
        EXPECT_NE(written(v.value), own(v.value)) << d.second << ", kind " << int(v.value.kind);
      else
        EXPECT_EQ(written(v.value), own(v.value)) << d.second << ", kind " << int(v.value.kind);
    }
  }
}

TEST_F(PictureWriter, TheBuiltInLibraryInstallsItForTheOutput) {
  // Taken out first, so the check below cannot pass on a writer that an earlier test installed.
  run_set_picture_writer(nullptr);
  builtins_attach();
  EXPECT_EQ(run_picture_writer(), &picture_write);
  set_default(kDefaultPictureText, "@!");
  StackItem v = text("shout");
  String out;
  // print_text is not told which writer to use, so the upper case shows that the installed one is
  // really called.
  print_text(&v, "", 0, out);
  EXPECT_EQ(text_of(out), "SHOUT");
  print_text(&v, "@S3", 3, out);
  EXPECT_EQ(text_of(out), "sho");
}

// ?, ?? and LPRINT with the library's writer installed: what print_value
// writes is what print_text makes of the loaded value, escaped for ?.
class PictureOutput : public vmtest::VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    run_settings().start();
    set_settings() = run_start_settings();
    default_pictures_reset(default_pictures());
    // Installs the writer anew for each test, because the test below takes it out for a while.
    builtins_attach();
  }
  void TearDown() override {
    default_pictures_reset(default_pictures());
    VmTest::TearDown();
  }
  void set_default(int kind, const std::string& picture) {
    default_picture_set(default_pictures(), kind, picture.data(), int(picture.size()));
  }
  // A value handed over on the value stack, as an expression's result arrives.
  static const uint8_t* handed(double x) {
    // The number goes over the value stack and ends up among the temporary items. Whoever calls
    // this has to drop it there again, as expect_general does with tmpitem_pop.
    stk_pushnum(x);
    StackItem* item = rpn_popitem();
    tmpitem_push(item);
    return reinterpret_cast<const uint8_t*>(item);
  }
  // Returns functions and not pointers, because a value from handed is a temporary item that has
  // to be made afresh for each use. The other values give the same pointer every time.
  std::vector<std::function<const uint8_t*()>> values() {
    std::vector<std::function<const uint8_t*()>> made;
    for (const uint8_t* v : {v_.text(""), v_.text("abc"), v_.text("a  b<c>& \x87"), v_.number(1.5), v_.number(-12345.678),
                             v_.number(0), v_.byte(7), v_.word(65535), v_.logical(true), v_.logical(false),
                             v_.date("20240305"), v_.date("        "), v_.datetime(739000, 3661), v_.nil(), v_.null()})
      made.push_back([v] { return v; });
    for (double x : {2.25, -0.5}) made.push_back([x] { return handed(x); });
    return made;
  }
  // Runs nine pictures over 17 values, escaped and plain, 306 rounds in all. Each round compares
  // print_text on the loaded value with what print_value puts on the page. No expected text is
  // fixed, so the same check holds under any default pictures and also without a writer.
  void expect_general(const std::string& label) {
    for (std::string picture : {"", "@!", "999.99", "@Z 9999", "@S3", "Y", "@E", "@(", "X"})
      for (bool escape : {true, false}) {
        std::vector<std::function<const uint8_t*()>> made = values();
        for (size_t i = 0; i < made.size(); ++i) {
          std::string expected;
          ASSERT_TRUE(Completes([&] {
            String text;
            print_text(arg_load(made[i]()), picture.data(), uint32_t(picture.size()), text);
            // arg_load leaves its item on the value stack, so it is taken off once the text is
            // made.
            rpn_pop();
            if (escape) {
              String escaped;
              // Escaped into a second string, since text is still being read while the result is
              // written.
              html_escape(text.Text(), size_t(text.Length()), escaped);
              text = escaped;
            }
            expected = text_of(text);
          }));
          // The page collects output, so it is emptied first and then holds this value alone.
          vmtest::page().clear();
          ASSERT_TRUE(Completes([&] {
            print_value(made[i](), picture.data(), uint32_t(picture.size()), kRoutePage, escape);
          }));
          EXPECT_EQ(vmtest::page(), expected) << label << ", picture \"" << picture << "\", value " << i;
          // The value was made twice, once for each route, so a handed one has left two temporary
          // items. Dropping them all keeps them from piling up over the rounds.
          tmpitem_pop(tmpitem_count());
        }
      }
  }
  Values v_;
};

TEST_F(PictureOutput, EachDefaultPictureAloneAndAllOfThemShapeWhatIsPrinted) {
  expect_general("no default picture");
  const std::pair<int, const char*> defaults[] = {{kDefaultPictureNumber, "@Z 999.9"},
                                                  {kDefaultPictureText, "@!"},
                                                  {kDefaultPictureLogical, "Y"},
                                                  {kDefaultPictureDate, "@E"}};
  for (const auto& d : defaults) {
    default_pictures_reset(default_pictures());
    set_default(d.first, d.second);
    expect_general(std::string("default picture ") + d.second);
  }
  // The loop above leaves only @E in place; setting all four again puts them in force together.
  for (const auto& d : defaults) set_default(d.first, d.second);
  expect_general("every default picture");
  // Without the writer the picture is not applied at all.
  run_set_picture_writer(nullptr);
  expect_general("no writer");
  // TearDown empties the default pictures but does not put the writer back, so that happens here.
  builtins_attach();
}

}  // namespace
