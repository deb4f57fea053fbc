// SDF and DELIMITED lines read into field values, and records written as lines: a table of lines and what each field takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/transfers/text_records.h"

namespace {

// A text field, a number and a text, as most cases read them.
const std::vector<TextField> kFields = {{'C', 5}, {'N', 4}, {'C', 5}};

// The values of the line, each "-" when the line gave its field none.
std::vector<std::string> read(const std::string& line, const TextFormat& format,
                              const std::vector<TextField>& fields = kFields) {
  std::vector<TextValue> values;
  text_line_read(line.data(), line.size(), fields.data(), fields.size(), format, values);
  std::vector<std::string> out;
  for (const TextValue& v : values) out.push_back(v.taken ? v.bytes : "-");
  return out;
}

using Values = std::vector<std::string>;

TEST(TextRecords, DelimitedLines) {
  TextFormat quote = text_format('D', "");
  struct {
    const char* line;
    Values values;
  } cases[] = {
      {"\"abc\",12,\"x,y\"", {"abc", "12", "x,y"}},
      {"\"abc\",12,\"x,y\"\r", {"abc", "12", "x,y"}},
      // A first text value without an opening delimiter ends at the next
      // delimiter character.
      {"ab\"junk,34,\"d\"", {"ab", "34", "d"}},
      {"abc,12,\"d\"", {"abc,12,", "-", "-"}},
      // Empty values keep the fields after them in place.
      {",,\"e\"", {"", "", "e"}},
      {"\"a\",,", {"a", "", ""}},
      {"\"a\",7", {"a", "7", "-"}},
      {"", {"-", "-", "-"}},
      {"\"a\x1a\",1", {"a", "-", "-"}},
      {"\"un,ended", {"un,ended", "-", "-"}},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.line, quote), c.values) << c.line;
  TextFormat other = text_format('D', "'x");
  EXPECT_EQ(read("'abc',12,'x,y'", other), (Values{"abc", "12", "x,y"}));
  // A value that is not a text never ends at a delimiter.
  EXPECT_EQ(read("1\"2,3", quote, {{'N', 4}, {'N', 4}}), (Values{"1\"2", "3"}));
}

TEST(TextRecords, BlankSeparatedLines) {
  TextFormat blank = text_format('D', " ");
  EXPECT_TRUE(blank.blank);
  EXPECT_EQ(read("abc 12 xyz ", blank), (Values{"abc", "12", "xyz"}));
  EXPECT_EQ(read("abc  xyz \r", blank), (Values{"abc", "", "xyz"}));
  EXPECT_EQ(read("abc", blank), (Values{"abc", "-", "-"}));
}

TEST(TextRecords, SdfLines) {
  TextFormat sdf = text_format('S', "");
  EXPECT_EQ(read("abcde  42xy", sdf), (Values{"abcde", "  42", "xy"}));
  EXPECT_EQ(read("ab\r", sdf), (Values{"ab", "-", "-"}));
  EXPECT_EQ(read("abcdefghijklmnopq", sdf), (Values{"abcde", "fghi", "jklmn"}));
  EXPECT_EQ(read("ab\x1a" "cdefgh", sdf), (Values{"ab", "-", "-"}));
}

TEST(TextRecords, WrittenLines) {
  struct {
    char form;
    const char* delimiter;
    std::string line;
  } cases[] = {
      {'D', "", "\"abc\",12,19991231,T"},
      {'D', " ", "abc 12 19991231 T "},
      {'D', "|", "|abc|,12,19991231,T"},
      {'S', "", "abc    1219991231T"},
  };
  for (const auto& c : cases) {
    TextFormat format = text_format(c.form, c.delimiter);
    std::string line;
    text_field_write(line, {'C', 5}, true, "abc  ", 5, format);
    text_field_write(line, {'N', 4}, false, "  12", 4, format);
    text_field_write(line, {'D', 8}, false, "19991231", 8, format);
    text_field_write(line, {'L', 1}, false, "T", 1, format);
    EXPECT_EQ(line, c.line) << c.form << c.delimiter;
  }
}

}  // namespace
