// Tests of pictures: the parse, the default pictures and values written under a picture.
#include "builtins/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "support/settings_support.h"
#include "vm/set_settings.h"

namespace {

// TRANSFORM of a number with a picture text (empty: the default picture).
std::string number(double x, const std::string& picture, const SetSettings& s,
                   const DefaultPictures* d = nullptr) {
  // An empty table stands in when the test brings none, so an empty picture then falls through to
  // the template made from SET DECIMALS.
  DefaultPictures none;
  default_pictures_reset(none);
  Picture p;
  picture_for(PictureType::kNumber, picture.data(), static_cast<int>(picture.size()), d ? *d : none, s, p);
  String out;
  picture_number(x, p, s, out);
  return text_of(out);
}

// Parses directly instead of through picture_for, so no default picture can step in and an empty
// picture leaves the value as it is.
std::string text(const std::string& value, const std::string& picture) {
  SetSettings s = run_start_settings();
  Picture p;
  picture_parse(picture.data(), static_cast<int>(picture.size()), PictureType::kText, s, p);
  String out;
  picture_text(value.data(), static_cast<int>(value.size()), p, out);
  return text_of(out);
}

// picture_parse is not handed any default pictures, so an empty picture gives the plain .T. or .F.
// here.
std::string logical(bool value, const std::string& picture) {
  SetSettings s = run_start_settings();
  Picture p;
  picture_parse(picture.data(), static_cast<int>(picture.size()), PictureType::kLogical, s, p);
  String out;
  picture_logical(value, p, out);
  return text_of(out);
}

// Gives back the parse itself, so tests can check flags and template without writing a value, or
// hand it straight to picture_date and picture_datetime.
Picture parse(const std::string& picture, PictureType type, const SetSettings& s) {
  Picture p;
  picture_parse(picture.data(), static_cast<int>(picture.size()), type, s, p);
  return p;
}

// Blanks in text count, because a short number is padded on the left: 5 under 9,999.99 fills eight
// characters, four blanks and then 5.00.
struct NumberCase {
  double x;
  const char* picture;
  const char* text;
};

// A 9 is a place for one digit. 1234567 needs seven integer places where 9,999.99 has four, so
// asterisks fill the digit places. A separator with no digit before it is free for padding or the
// sign: -123 under 9,999 puts its minus there, while -1234 uses up the whole field and overflows.
TEST(PictureNumber, Templates) {
  SetSettings s = run_start_settings();
  // Rounding works on the number written with 17 significant digits, halves going away from zero.
  // 1.005 is stored just below the half and gives 1.00, while 1.115 reads as an exact half and
  // gives 1.12. Places beyond those digits get zeros, as the case with 20 decimals shows.
  const NumberCase cases[] = {
      {1234.5, "9,999.99", "1,234.50"},
      {5, "9,999.99", "    5.00"},
      {12345, "999", "***"},
      {1234567, "9,999.99", "*,***.**"},  // separators and point stay
      {-123, "9,999", " -123"},           // the sign may take a separator's place
      {-1234, "9,999", "*,***"},          // no room left for the sign
      {-5, "9999", "  -5"},
      {-5, "9", "*"},
      {123456, "999,999", "123,456"},
      {1234567, "9,999,999", "1,234,567"},
      {5, "$999", "$$$5"},
      {5, "*999", "***5"},
      {5, "$,999", "$$$$5"},  // the fill takes separators too
      {1.005, "9.99", "1.00"},  // 17-digit writing 1.0049999999999999
      {1.115, "9.99", "1.12"},  // 17-digit writing 1.1150000000000000
      {2.5, "9", "3"},
      {-2.5, "99", "-3"},
      {0.5, "9.99", "0.50"},
      {-0.5, "99.99", "-0.50"},
      {-0.001, "9.99", "0.00"},  // rounds to zero: no sign
      {0.5, ".99", ".**"},       // the integer part "0" has no place
      {7, "99.", " 7."},
      {12.345, "99.9", "12.3"},
      {1e15, "9999999999", "**********"},
      {0.1, "9.99999999999999999999", "0.10000000000000001000"},
      {42, "", "        42.00"},
      {5, "9999999999.99", "         5.00"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(number(c.x, c.picture, s), c.text) << c.x << " " << c.picture;
}

// The opening parenthesis takes a place inside the template and the closing one is added behind
// it. That is why -1234.5 under @) 9,999.99 overflows although its digits fit, while -234.5 does
// not. X replaces the minus of -5 by DB; C marks 5 with CR but leaves -5 its minus.
TEST(PictureNumber, Functions) {
  SetSettings s = run_start_settings();
  // Z looks at the rounded result, not at the value: 0.004 under 9.99 becomes 0.00 and is blanked,
  // 0.005 becomes 0.01 and stays. B drops the padding, so -5 under 9999 is two characters long.
  // The currency goes outside the field, followed by a blank and the padded digits.
  const NumberCase cases[] = {
      {-5, "@( 9999", "(  5)"},     // '(' at the field's edge
      {-5, "@) 9999", "(5)"},       // parentheses around the digits
      {5, "@( 9999", "   5"},       // not negative: nothing
      {-5, "@L 9999", "-005"},
      {5, "@L 9999", "0005"},
      {-5, "@L) 9999", "(005)"},
      {-5, "@L( 9999", "(005)"},
      {-234.5, "@) 9,999.99", "(234.50)"},
      {-1234.5, "@) 9,999.99", "*,***.**"},
      {0, "@Z 999", "   "},
      {0.004, "@Z 9.99", "    "},  // rounds to zero
      {0.005, "@Z 9.99", "0.01"},
      {5, "@Z 999", "  5"},
      {5, "@C 999", "  5 CR"},
      {-5, "@C 999", " -5"},
      {-5, "@X 999", "  5 DB"},
      {5, "@X 999", "  5"},
      {-5, "@B 9999", "-5"},
      {5, "@B", "5.00"},
      {-5, "@B) 9999", "(5)"},
      {5, "@$ 999", "$   5"},
      {-5, "@$( 999", "$ ( 5)"},
      {1234.5, "@E 9,999.99", "1.234,50"},
      {-5, "@CX 999", "  5 DB"},
      {-5, "@XL 999", "005 DB"},
      {5, "@Q 999", "  5"},  // letters of other types are skipped
      {5, "@! 999", "  5"},
      {5, "  @L   999", "005"},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(number(c.x, c.picture, s), c.text) << c.x << " " << c.picture;
}

TEST(PictureNumber, SettingsDecideSeparatorsAndDefaults) {
  SetSettings s = run_start_settings();
  // Templates keep their comma and point whatever these settings say; the settings choose what is
  // written in those places.
  set_point(s, ",", 1);
  set_separator(s, ".", 1);
  EXPECT_EQ(number(1234.5, "9,999.99", s), "1.234,50");
  // E swaps to ',' and '.' whatever the settings say.
  EXPECT_EQ(number(1234.5, "@E 9,999.99", s), "1.234,50");
  set_point(s, ";", 1);
  set_separator(s, "'", 1);
  EXPECT_EQ(number(1234.5, "9,999.99", s), "1'234;50");
  EXPECT_EQ(number(1234.5, "@E 9,999.99", s), "1.234,50");

  s = run_start_settings();
  s.flags[kSetCurrencyRight] = 1;
  EXPECT_EQ(number(5, "@$ 999", s), "  5 $");
  // With the currency on the right, CR still comes last, behind it.
  EXPECT_EQ(number(5, "@$C 999", s), "  5 $ CR");
  set_currency(s, "EUR", 3);
  s.flags[kSetCurrencyRight] = 0;
  EXPECT_EQ(number(5, "@$ 999", s), "EUR   5");

  s = run_start_settings();
  // The default template has ten integer places and takes its decimals from SET DECIMALS. With
  // none the point goes too, so the field is 10 wide and 5.5 rounds to 6; with four it is 10 + 1 +
  // 4 = 15 wide.
  set_decimals(s, 0);
  EXPECT_EQ(number(5, "", s), "         5");
  EXPECT_EQ(number(5.5, "", s), "         6");
  set_decimals(s, 4);
  EXPECT_EQ(number(-5, "", s), "        -5.0000");
}

// Infinities and not-a-number have no digits: asterisks fill the field.
TEST(PictureNumber, NonFiniteNumbers) {
  SetSettings s = run_start_settings();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(number(inf, "999.99", s), "***.**");
  EXPECT_EQ(number(-inf, "9,999", s), "*,***");
  EXPECT_EQ(number(std::nan(""), "", s), "**********.**");
  // Neither the blanking of Z nor the currency sign touches a field of asterisks.
  EXPECT_EQ(number(inf, "@Z$ 999", s), "***");
  // A finite number ends the same way when its digits do not fit: 1e308 has 309 of them before the
  // point.
  EXPECT_EQ(number(1e308, "9.99", s), "*.**");
}

TEST(PictureNumber, DefaultNumberPicture) {
  SetSettings s = run_start_settings();
  DefaultPictures d;
  default_pictures_reset(d);
  default_picture_set(d, kDefaultPictureNumber, "@Z 99.9", 7);
  // Z blanks the full width of 99.9, four characters with the point included.
  EXPECT_EQ(number(0, "", s, &d), "    ");
  EXPECT_EQ(number(3.14, "", s, &d), " 3.1");
  // A given picture wins over the default one.
  EXPECT_EQ(number(3.14, "9.99", s, &d), "3.14");
  // Functions alone: the template comes from SET DECIMALS.
  default_picture_set(d, kDefaultPictureNumber, "@L", 2);
  EXPECT_EQ(number(3, "", s, &d), "0000000003.00");
}

// With R a literal is inserted between the characters: abcdef under 99-99 gives ab-cd. Without R
// it overwrites the character at its place, here c, and gives ab-de. Writing stops at the first
// place that finds no character left, so ab under @R 99-99 still gets its dash. A template shorter
// than the value cuts it, as abc under a single ! shows.
TEST(PictureText, Templates) {
  struct Case {
    const char* value;
    const char* picture;
    const char* text;
  };
  const Case cases[] = {
      {"abc", "@!", "ABC"},
      {"abcdef", "@R 99-99", "ab-cd"},
      {"abcdef", "99-99", "ab-de"},  // without R a literal takes a value character's place
      {"ab", "@R 99-99", "ab-"},     // literals before the missing character still come
      {"abc", "99-99", "ab-"},
      {"abcdef", "!X!", "AbC"},
      {"ABCD", "&&&&", "abcd"},
      {"abcd", "@R 99q99", "abQcd"},  // the template is upper-cased, literals too
      {"abcdef", "#ANXLY9", "abcdef"},
      {"abc", "!", "A"},
      {"", "999", ""},
      {"abc", "", "abc"},
      {"abc", "@!XXXX", "ABC"},  // the group ends at a blank only: "XXXX" is letters
      {"abc", "@! XXXX", "ABC"},
      {"ab", "@S5", "ab   "},
      {"abcdefgh", "@S3", "abc"},
      {"abcdefgh", "@S3 !!!!", "ABC"},
      {"ab", "@S0", "ab"},
      {"a b c", "@T", "abc  "},
      {"  ab ", "@I", " ab  "},  // the odd blank goes to the right
      {"ab    ", "@I", "  ab  "},
      {"ab  ", "@J", "  ab"},
      {"   ", "@I", "   "},
      {"ABC", "@&", "abc"},
      {"Abc", "@!&", "abc"},     // both: upper, then lower
      {"a b", "@T!J", " AB"},    // T, then !, then J
      {"x", "@AKP 9", "x"},
      {"\x87\xa0", "@!", "\x80\x86"},  // the code-page letters
      {"\x80\x86", "&&", "\x87\xa0"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.value, c.picture), c.text) << c.value << " / " << c.picture;
  // The width asked for with S is capped at 80, so ab gets 78 blanks here and not 98.
  EXPECT_EQ(text("ab", "@S100").size(), 80u);
}

// Y turns true and false into Y and N. Without it the value is written as .T. or .F., which &
// lowers even when no @ stands before it. A lower-case y or a leading blank makes no difference.
TEST(PictureLogical, Letters) {
  EXPECT_EQ(logical(true, "Y"), "Y");
  EXPECT_EQ(logical(false, "Y"), "N");
  EXPECT_EQ(logical(true, "y"), "Y");
  EXPECT_EQ(logical(true, ""), ".T.");
  EXPECT_EQ(logical(false, ""), ".F.");
  EXPECT_EQ(logical(true, "&"), ".t.");
  EXPECT_EQ(logical(false, "@&"), ".f.");
  EXPECT_EQ(logical(true, "@! L"), ".T.");
  EXPECT_EQ(logical(false, " Y"), "N");
}

TEST(PictureDate, DateAndDatetime) {
  SetSettings s = run_start_settings();
  // One String serves all the writes below, so the checks also show that a write replaces what the
  // previous one left.
  String out;
  picture_date("20261214", parse("", PictureType::kDate, s), s, out);
  EXPECT_EQ(text_of(out), "14-12-26");
  set_date_format(s, "AMERICAN", 8, kDateBritish);
  picture_date("20261214", parse("", PictureType::kDate, s), s, out);
  EXPECT_EQ(text_of(out), "12/14/26");
  // E puts the day first for this one value although the settings now put the month first.
  picture_date("20261214", parse("@E", PictureType::kDate, s), s, out);
  EXPECT_EQ(text_of(out), "14/12/26");
  s.flags[kSetCentury] = 1;
  picture_date("20261214", parse("@e", PictureType::kDate, s), s, out);
  EXPECT_EQ(text_of(out), "14/12/2026");
  // A blank date keeps its marks, and the century flag widens the year to four blanks.
  picture_date("        ", parse("@E", PictureType::kDate, s), s, out);
  EXPECT_EQ(text_of(out), "  /  /    ");
  // The settings themselves are untouched by E.
  EXPECT_EQ(s.Format(), kDateAmerican);
  EXPECT_EQ(s.mark, '/');

  // This is (2026 - 1) * 372 + (12 - 1) * 31 + (14 - 1), the day number of 14 December 2026.
  int32_t day = 2025 * 372 + 11 * 31 + 13;
  picture_datetime(day, 3600, parse("@E", PictureType::kDateTime, s), s, out);
  EXPECT_EQ(text_of(out), "14/12/2026 01:00:00 am");
  picture_datetime(day, 3600, parse("", PictureType::kDateTime, s), s, out);
  EXPECT_EQ(text_of(out), "12/14/2026 01:00:00 am");
}

TEST(PictureParse, FunctionLettersByType) {
  SetSettings s = run_start_settings();
  Picture p = parse("  @!&AIJRTK  xx9 ", PictureType::kText, s);
  // Blanks before the @ and between the group and the template are skipped, but the one at the end
  // belongs to the template. Letters are stored in upper case.
  EXPECT_EQ(std::string(p.templ.Text()), "XX9 ");
  // The types share one set of flag fields and fill them from different letters, so a flag can be
  // read only together with the type it was parsed for. Here z, e, b, c and l are set though the
  // group holds none of those letters.
  EXPECT_TRUE(p.flags.z && p.flags.e && p.flags.x && p.flags.b && p.flags.c && p.flags.r && p.flags.l &&
              p.flags.k);
  EXPECT_EQ(p.flags.width, 0);
  EXPECT_EQ(p.decimalsMode, 0);

  // P swallows the character after it, in upper case, instead of letting it be read as another
  // function. With a blank or the end of the text after P, an asterisk is stored; the blank still
  // ends the group, so the 9 becomes the template.
  p = parse("@px", PictureType::kText, s);
  EXPECT_EQ(p.flags.p, 'X');
  EXPECT_EQ(p.flags.k, 1);
  p = parse("@P 9", PictureType::kText, s);
  EXPECT_EQ(p.flags.p, '*');
  EXPECT_EQ(p.flags.k, 0);
  EXPECT_EQ(std::string(p.templ.Text()), "9");
  p = parse("@P", PictureType::kText, s);
  EXPECT_EQ(p.flags.p, '*');
  // The digits after S end at the first other character, and reading goes on from there, so the !
  // still counts.
  p = parse("@S12!", PictureType::kText, s);
  EXPECT_EQ(p.flags.width, 12);
  EXPECT_EQ(p.flags.z, 1);
  // Eleven nines do not fit a 32-bit int, so the cap of 80 has to hold without the number wrapping
  // on the way.
  p = parse("@S99999999999", PictureType::kText, s);
  EXPECT_EQ(p.flags.width, 80);
  // Of these only '!' is a letter for logicals.
  p = parse("@$()BCELXZ!", PictureType::kLogical, s);
  EXPECT_EQ(p.flags.z, 1);
  EXPECT_FALSE(p.flags.p || p.flags.r || p.flags.width || p.flags.b || p.flags.c || p.flags.e || p.flags.l ||
               p.flags.x || p.flags.k);
}

TEST(PictureParse, NumbersAndDates) {
  SetSettings s = run_start_settings();
  Picture p = parse("@$()BCELXZ! 999", PictureType::kNumber, s);
  // width is nonzero although no S is given: the field that holds a length for text serves as a
  // mark for numbers.
  EXPECT_TRUE(p.flags.p && p.flags.r && p.flags.width && p.flags.b && p.flags.c && p.flags.e && p.flags.l &&
              p.flags.x && p.flags.z && p.flags.k);
  EXPECT_EQ(std::string(p.templ.Text()), "999");
  // The mode tells where the template came from, not whether it has decimals: 999 has none and
  // still counts as given.
  EXPECT_EQ(p.decimalsMode, kPictureGivenDecimals);

  p = parse("@B", PictureType::kNumber, s);
  EXPECT_EQ(std::string(p.templ.Text()), "9999999999.99");
  EXPECT_EQ(p.decimalsMode, kPictureDefaultDecimals);
  set_decimals(s, 0);
  p = parse("", PictureType::kNumber, s);
  EXPECT_EQ(std::string(p.templ.Text()), "9999999999");

  // Datetimes and other types take the number letters, without K or a template.
  p = parse("@E!L", PictureType::kDateTime, s);
  EXPECT_TRUE(p.flags.e && p.flags.l);
  EXPECT_EQ(p.flags.z, 0);
  EXPECT_EQ(p.flags.k, 0);
  EXPECT_EQ(p.templ.Length(), 0);

  p = parse("@EKL!", PictureType::kDate, s);
  EXPECT_TRUE(p.flags.e && p.flags.k);
  // Letters that dates do not use, here L and !, are passed over without an error.
  EXPECT_EQ(p.flags.l, 0);
  EXPECT_EQ(p.flags.z, 0);
}

TEST(DefaultPictures, KindsAndLimits) {
  DefaultPictures d;
  default_pictures_reset(d);
  // 0 and 5 name no default picture. They are asked for on purpose, since a kind outside the table
  // has to read as empty.
  for (int kind = 0; kind <= 5; ++kind) {
    EXPECT_STREQ(default_picture_get(d, kind), "");
    EXPECT_EQ(default_picture_first(d, kind), 0);
  }
  const std::string sixty(60, '9');
  // A text over the limit is cut, not refused: 50 characters stay for text and number pictures,
  // five for dates.
  default_picture_set(d, kDefaultPictureText, sixty.data(), 60);
  default_picture_set(d, kDefaultPictureDate, "@E1234567", 9);
  default_picture_set(d, kDefaultPictureLogical, "Y", 1);
  default_picture_set(d, kDefaultPictureNumber, sixty.data(), 60);
  default_picture_set(d, 5, "@!", 2);
  default_picture_set(d, 0, "@!", 2);
  EXPECT_EQ(default_picture_length(d, kDefaultPictureText), 50);
  EXPECT_STREQ(default_picture_get(d, kDefaultPictureDate), "@E123");
  EXPECT_EQ(default_picture_first(d, kDefaultPictureLogical), 'Y');
  EXPECT_EQ(default_picture_length(d, kDefaultPictureNumber), 50);
  EXPECT_STREQ(default_picture_get(d, 5), "");

  EXPECT_EQ(default_picture_kind(PictureType::kNumber), kDefaultPictureNumber);
  EXPECT_EQ(default_picture_kind(PictureType::kText), kDefaultPictureText);
  EXPECT_EQ(default_picture_kind(PictureType::kLogical), kDefaultPictureLogical);
  EXPECT_EQ(default_picture_kind(PictureType::kDate), kDefaultPictureDate);
  // Datetimes have no default picture of their own but share that of dates, while kOther maps to
  // 0, which reads as empty.
  EXPECT_EQ(default_picture_kind(PictureType::kDateTime), kDefaultPictureDate);
  EXPECT_EQ(default_picture_kind(PictureType::kOther), 0);

  // Each type takes its own default picture when none is given.
  SetSettings s = run_start_settings();
  default_picture_set(d, kDefaultPictureText, "@!", 2);
  default_picture_set(d, kDefaultPictureDate, "@E", 2);
  Picture p;
  picture_for(PictureType::kText, "", 0, d, s, p);
  String out;
  picture_text("abc", 3, p, out);
  EXPECT_EQ(text_of(out), "ABC");
  // A given picture replaces the default one whole, functions included. The @! set above no longer
  // applies, so the letters stay in lower case.
  picture_for(PictureType::kText, "@R X-X", 6, d, s, p);
  picture_text("abc", 3, p, out);
  EXPECT_EQ(text_of(out), "a-b");
  picture_for(PictureType::kLogical, "", 0, d, s, p);
  picture_logical(false, p, out);
  EXPECT_EQ(text_of(out), "N");
  picture_for(PictureType::kDate, "", 0, d, s, p);
  picture_date("20261214", p, s, out);
  EXPECT_EQ(text_of(out), "14/12/26");
  // p still holds the E flag from the date picture, so this also shows that picture_for clears
  // what an earlier parse left.
  picture_for(PictureType::kOther, "", 0, d, s, p);
  EXPECT_EQ(p.templ.Length(), 0);
  EXPECT_EQ(p.flags.e, 0);
}

}  // namespace
