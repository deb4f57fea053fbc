// Tests of TRANSFORM and SET PICTURE as compiled code calls them, for the values a page cannot make yet: dates and datetimes.
#include "builtins/picture_routines.h"

#include <gtest/gtest.h>

#include <string>

#include "builtin_call.h"
#include "builtins/builtin_routines.h"
#include "builtins/picture.h"
#include "vm/set_settings.h"

namespace {

// The default pictures sit in one shared table, so it is emptied before and after each test. A
// picture left behind would reshape one-argument TRANSFORM calls in whatever test runs next in the
// same process.
class PictureRoutines : public BuiltinCall {
 protected:
  void SetUp() override {
    BuiltinCall::SetUp();
    default_pictures_reset(default_pictures());
  }
  void TearDown() override {
    default_pictures_reset(default_pictures());
    BuiltinCall::TearDown();
  }
  // With no picture the second argument is left out, not passed empty, so the routine sees a
  // one-argument call and turns to the default picture for the value's type.
  std::string Transform(const uint8_t* value, const char* picture = nullptr) {
    if (picture == nullptr) return Flags(fn_transform, {value}).text;
    return Flags(fn_transform, {value, v_.text(picture)}).text;
  }
  // The kind travels as a plain number in its word and the text as an item, which is how cmd_stpic
  // receives them.
  void SetPicture(int kind, const char* text) {
    VmWord words[] = {kind, item_word(v_.text(text))};
    cmd_stpic(words);
  }
};

TEST_F(PictureRoutines, DatesAndDatetimes) {
  const uint8_t* date = v_.date("20261214");
  EXPECT_EQ(Transform(date), "14-12-26");
  EXPECT_EQ(Transform(date, "@E"), "14/12/26");
  set_date_format(set_settings(), "AMERICAN", 8, kDateBritish);
  EXPECT_EQ(Transform(date, "@K"), "12/14/26");
  EXPECT_EQ(Transform(date, "@E"), "14/12/26");
  EXPECT_EQ(set_settings().mark, '/');  // E leaves the settings as they were
  set_settings().flags[kSetCentury] = 1;
  EXPECT_EQ(Transform(v_.date("        "), "@E"), "  /  /    ");
  // Day numbers count 372 to the year and 31 to the month, each from zero: 2025, 11 and 13 make
  // 753654, which is 14 December 2026. The second argument is seconds since midnight, so 3600 is
  // 01:00:00.
  const uint8_t* datetime = v_.datetime(2025 * 372 + 11 * 31 + 13, 3600);
  EXPECT_EQ(Transform(datetime, "@E"), "14/12/2026 01:00:00 am");
  EXPECT_EQ(Transform(datetime, "@K"), "12/14/2026 01:00:00 am");
}

TEST_F(PictureRoutines, SetPictureShapesOneArgumentTransform) {
  EXPECT_EQ(Transform(v_.number(5)), "         5.00");
  SetPicture(kDefaultPictureNumber, "@( 999.9");
  EXPECT_EQ(Transform(v_.number(-5)), "( 5.0)");
  EXPECT_EQ(Transform(Immediate(7)), "  7.0");
  EXPECT_EQ(Transform(v_.number(5), "99"), " 5");  // a given picture wins
  SetPicture(kDefaultPictureText, "@!");
  EXPECT_EQ(Transform(v_.text("abc")), "ABC");
  SetPicture(kDefaultPictureLogical, "Y");
  EXPECT_EQ(Transform(v_.logical(true)), "Y");
  SetPicture(kDefaultPictureDate, "@E");
  set_date_format(set_settings(), "AMERICAN", 8, kDateBritish);
  EXPECT_EQ(Transform(v_.date("20261214")), "14/12/26");
  // Cut to the kind's limit; any other kind changes nothing.
  SetPicture(kDefaultPictureLogical, "Yabcdefgh");
  EXPECT_STREQ(default_picture_get(default_pictures(), kDefaultPictureLogical), "Yabcd");
  SetPicture(5, "@!");
  SetPicture(0, "@!");
  EXPECT_STREQ(default_picture_get(default_pictures(), kDefaultPictureText), "@!");
  // An empty text takes the default away again, so abc keeps its lower case.
  SetPicture(kDefaultPictureText, "");
  EXPECT_EQ(Transform(v_.text("abc")), "abc");
}

TEST_F(PictureRoutines, OtherTypes) {
  EXPECT_EQ(Transform(v_.null()), ".NULL.");
  EXPECT_EQ(Transform(v_.nil(), "999"), "");
  // The picture has to be a text; a number in its place ends the call with an error.
  EXPECT_EQ(Error([&] { Flags(fn_transform, {v_.number(1), v_.number(2)}); }), "ERROR R0004:");
}

}  // namespace
