// The form-field store in the process: methods, parse results, growth and the
// two-character decoding arithmetic.
#include <gtest/gtest.h>

#include <string>

#include "web/query_fields.h"
#include "web/url_form.h"

namespace {

// Most checks pass a query through SetQuery and Parse, then compare the whole store as one text.
// The fields are joined in array order, so "a=1&b=2" shows as "A=1;B=2;" and a wrong count, order
// or value fails the same comparison. Parse adds to the fields a store already holds, so a check
// that expects a fresh result needs a new store. The last tests call the decoding functions
// directly.
std::string dump(const QueryFields& f) {
  std::string s;
  for (int i = 0; i < f.Count(); ++i) s += std::string(f.Fields()[i].name) + "=" + f.Fields()[i].value + ";";
  return s;
}

TEST(QueryFields, MethodsAndParseResults) {
  struct Case {
    const char* method;
    const char* query;
    int set;
    int parse;
    const char* fields;
  };
  // SetQuery's result judges the method alone: PUT and the empty one give 0, yet the query is kept
  // and still parses. A failed Parse keeps the fields before the bad part, so "a=1&&b=2" leaves
  // A=1 without b. An "&" after a complete field may end the query; a lone one fails.
  const Case cases[] = {
      {"GET", "", 1, 1, ""},
      {"get", "a=1", 1, 1, "A=1;"},
      {"Post", "a=1", 1, 1, "A=1;"},
      {"PUT", "a=1", 0, 1, "A=1;"},
      {"", "a=1", 0, 1, "A=1;"},
      {"GET", "a=1&&b=2", 1, 0, "A=1;"},
      {"GET", "x=1&y", 1, 0, "X=1;"},
      {"GET", "&", 1, 0, ""},
      {"GET", "a=1&", 1, 1, "A=1;"},
      {"GET", "=5", 1, 1, "=5;"},
      {"GET", "aBc=q+r", 1, 1, "ABC=q r;"},
      // Texts whose code page form is longer or shorter than the query's.
      {"GET", "\xE2\x82\xACx=%E2%82%AC&y=\xC3\xA7&\xC3\xA7z=%C3%A7", 1, 1,
       "&#8364;X=&#8364;;Y=\x87;\x87Z=\x87;"},
  };
  for (const Case& c : cases) {
    QueryFields f;
    EXPECT_EQ(f.SetQuery(c.query, int(std::string(c.query).size()), c.method), c.set) << c.method;
    EXPECT_EQ(f.Parse(), c.parse) << c.query;
    EXPECT_EQ(dump(f), c.fields) << c.query;
  }
}

TEST(QueryFields, QueryEndsAtItsLengthOrItsFirstNul) {
  QueryFields f;
  const char bytes[] = "a=1&b=2\0c=3";
  // The length passed is 11, beyond the NUL at offset 7, so the NUL alone must keep c out.
  f.SetQuery(bytes, int(sizeof bytes - 1), "POST");
  EXPECT_EQ(f.Parse(), 1);
  EXPECT_EQ(dump(f), "A=1;B=2;");
  QueryFields g;
  g.SetQuery("a=1&b=2", 3, "GET");
  EXPECT_EQ(g.Parse(), 1);
  EXPECT_EQ(dump(g), "A=1;");
}

TEST(QueryFields, FieldsOfAnEarlierQueryStay) {
  QueryFields f;
  f.SetQuery("a=1&b=%E2%82%AC", 15, "GET");
  ASSERT_EQ(f.Parse(), 1);
  f.SetQuery("c=3", 3, "POST");
  ASSERT_EQ(f.Parse(), 1);
  EXPECT_EQ(dump(f), "A=1;B=&#8364;;C=3;");
}

TEST(QueryFields, TheArrayStartsAtFiveAndDoubles) {
  QueryFields f;
  EXPECT_EQ(f.Fields(), nullptr);
  f.SetQuery("a=1&b=2&c=3&d=4&e=5", 19, "GET");
  f.Parse();
  EXPECT_EQ(f.Capacity(), 5);
  QueryFields g;
  g.SetQuery("a=1&b=2&c=3&d=4&e=5&f=6", 23, "GET");
  g.Parse();
  EXPECT_EQ(g.Count(), 6);
  EXPECT_EQ(g.Capacity(), 10);
  EXPECT_EQ(dump(g), "A=1;B=2;C=3;D=4;E=5;F=6;");
  // Many fields keep their order and contents.
  std::string query;
  for (int i = 0; i < 100000; ++i) query += "f" + std::to_string(i) + "=" + std::to_string(i) + "&";
  QueryFields many;
  many.SetQuery(query.data(), int(query.size()), "POST");
  ASSERT_EQ(many.Parse(), 1);
  ASSERT_EQ(many.Count(), 100000);
  // Fifteen doublings of 5 give 163840; fourteen give 81920, too few for 100000 fields.
  EXPECT_EQ(many.Capacity(), 5 << 15);
  for (int i : {0, 4, 5, 9, 10, 65535, 99999}) {
    EXPECT_EQ(std::string(many.Fields()[i].name), "F" + std::to_string(i));
    EXPECT_EQ(std::string(many.Fields()[i].value), std::to_string(i));
  }
}

TEST(UrlForm, TwoCharacterArithmetic) {
  struct Case {
    char high, low;
    unsigned char byte;
  };
  // With z counting as 35, zz is 35 * 16 + 35 = 595, which is 83 modulo 256.
  const Case cases[] = {
      {'4', '1', 0x41}, {'f', 'F', 0xFF}, {'0', '0', 0x00}, {'z', 'z', 83},
      {' ', '1', 1},    // (32 - 48) * 16 + 1, modulo 256
      {'\xC3', '\xA9', 169},
      {'g', '0', 0x00},  // 16 * 16 + 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<unsigned char>(url_hexbyte(c.high, c.low)), c.byte) << c.high << c.low;
}

TEST(UrlForm, APercentNearTheEndStaysAsItIs) {
  struct Case {
    std::string in, out;
  };
  // In "%4%41" the second percent serves as the low digit: 4 * 16 + (37 - 48) = 53, the character
  // 5, and "41" follows as plain text.
  const Case cases[] = {
      {"%", "%"}, {"%4", "%4"}, {"a%41", "aA"}, {"%41%", "A%"}, {"%4%41", "541"},
      {"+%2B+", " + "}, {"%00x", std::string("\0x", 2)},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    text.resize(url_form_decode(text.data(), text.size()));
    EXPECT_EQ(text, c.out) << c.in;
  }
}

}  // namespace
