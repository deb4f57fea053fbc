// Tests of the picture writer that ? and ?? write values through: given pictures, default pictures and the display text.
#include "builtins/picture_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "builtins/builtin_routines.h"
#include "builtins/picture.h"
#include "support/settings_support.h"
#include "vm/display_text.h"
#include "vm/print_command.h"
#include "vm/run_services.h"

namespace {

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

StackItem integer(uint16_t n) {
  StackItem v = item(kItemNumber);
  v.number.form = kFormInteger;
  v.number.integer = n;
  return v;
}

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

StackItem date(const char* ymd) {
  StackItem v = item(kItemDate);
  std::memcpy(v.date, ymd, 8);
  return v;
}

std::string written(const StackItem& v, const std::string& picture = "") {
  String out("left over");
  picture_write(&v, picture.data(), uint32_t(picture.size()), out);
  return text_of(out);
}

std::string displayed(const StackItem& v) {
  String out;
  val_text(&v, out);
  return text_of(out);
}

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
  EXPECT_EQ(written(number(0)), "     ");
  EXPECT_EQ(written(number(12.34)), " 12.3");
  EXPECT_EQ(written(text("abc")), "ABC");
  EXPECT_EQ(written(logical(false)), "N");
  EXPECT_EQ(written(date("20240305")), "05/03/24");
  // A given picture wins over the default one.
  EXPECT_EQ(written(number(12.34), "9999"), "  12");
  EXPECT_EQ(written(text("abc"), "@S2"), "ab");
  // Types without a default picture keep their texts.
  EXPECT_EQ(written(item(kItemPointer)), "<PTR>");
}

TEST_F(PictureWriter, TheBuiltInLibraryInstallsItForTheOutput) {
  run_set_picture_writer(nullptr);
  builtins_attach();
  EXPECT_EQ(run_picture_writer(), &picture_write);
  set_default(kDefaultPictureText, "@!");
  StackItem v = text("shout");
  String out;
  print_text(&v, "", 0, out);
  EXPECT_EQ(text_of(out), "SHOUT");
  print_text(&v, "@S3", 3, out);
  EXPECT_EQ(text_of(out), "sho");
}

}  // namespace
