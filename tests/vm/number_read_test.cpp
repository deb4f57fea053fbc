// Tests of the number reader behind VAL() and the N fields of tables.
#include "vm/number_read.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

double read(const std::string& text, char point = '.') { return number_read(text.data(), text.size(), point); }

TEST(NumberRead, Syntax) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    char point;
    double value;
  };
  const Case cases[] = {
      {"12", '.', 12},
      {"   12.5  ", '.', 12.5},
      {" -1.5e3x", '.', -1500},
      {"+7", '.', 7},
      {"12,5", ',', 12.5},
      {"12.5", ',', 12},  // only the point character is the point
      {"1,2,3", ',', 1.2},
      {"0x1A", '.', 0},
      {"inf", '.', 0},
      {"-inf", '.', 0},
      {"nan", '.', 0},
      {"infinity", '.', 0},
      {"", '.', 0},
      {"   ", '.', 0},
      {"-", '.', 0},
      {".", '.', 0},
      {"-.", '.', 0},
      {".5", '.', 0.5},
      {"-.5", '.', -0.5},
      {"5.", '.', 5},
      {"1e", '.', 1},  // an exponent needs a digit
      {"1e+", '.', 1},
      {"1E-2", '.', 0.01},
      {"1.5e+2", '.', 150},
      {"2e0", '.', 2},
      {"1e999", '.', inf},
      {"-1e999", '.', -inf},
      {"1e-999", '.', 0},
      {"1e99999999999999999999999", '.', inf},
      {"0e99999", '.', 0},
      {"0.000000000000000000000000000001e330", '.', 1e300},
      {"- 5", '.', 0},    // no blank between sign and digits
      {"\t5", '.', 0},    // only blanks lead
      {"+-5", '.', 0},
      {"1 000", '.', 1},
      {"00012", '.', 12},
      {"1.2.3", '.', 1.2},
      {"123456789012345678901234567890", '.', 1.2345678901234568e29},
      {"4.9406564584124654e-324", '.', 4.9406564584124654e-324},
      {"2e-324", '.', 0},
      {"1.7976931348623157e308", '.', 1.7976931348623157e308},
      {"1.7976931348623159e308", '.', inf},
  };
  for (const Case& c : cases) {
    double got = read(c.text, c.point);
    EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(c.value))
        << "'" << c.text << "' point '" << c.point << "' gives " << got << ", not " << c.value;
  }
}

TEST(NumberRead, ZeroIsPositive) {
  EXPECT_FALSE(std::signbit(read("-0")));
  EXPECT_FALSE(std::signbit(read("-0.000e5")));
  EXPECT_FALSE(std::signbit(read("-1e-400")));
}

// The length bounds the text: the bytes after it are never read, whatever they hold.
TEST(NumberRead, StopsAtTheLength) {
  const char text[] = "12345e5";
  EXPECT_EQ(number_read(text, 3, '.'), 123);
  EXPECT_EQ(number_read(text, 6, '.'), 12345);  // "12345e": no exponent digit inside
  EXPECT_EQ(number_read(text, 0, '.'), 0);
  EXPECT_EQ(number_read("1.", 1, ','), 1);
  // A buffer that ends right after the digits: the sanitizer build sees any overread.
  std::string exact = "-9.5E+1";
  for (std::size_t n = 0; n <= exact.size(); ++n) {
    char* copy = static_cast<char*>(std::malloc(n ? n : 1));
    exact.copy(copy, n);
    double v = number_read(copy, n, '.');
    std::free(copy);
    const double want[] = {0, 0, -9, -9, -9.5, -9.5, -9.5, -95};
    EXPECT_EQ(v, want[n]) << n;
  }
}

// Thousands of texts, long digit strings and halfway cases between doubles
// against Python's float(), which gives the nearest double.
TEST(NumberRead, MatchesPythonFloat) {
  int status = -1;
  std::string table =
      run_command("/usr/bin/python3 " + std::string(ZEP_TEST_SOURCE_DIR) + "/number_read_cases.py", &status);
  ASSERT_EQ(status, 0);
  std::istringstream in(table);
  std::string text, hex;
  int lines = 0, failures = 0;
  while (in >> text >> hex) {
    ++lines;
    double want = std::strtod(hex.c_str(), nullptr);
    double got = read(text);
    if (std::bit_cast<uint64_t>(got) != std::bit_cast<uint64_t>(want) && ++failures <= 20)
      ADD_FAILURE() << text << " gives " << got << ", want " << hex;
    // With another point character the same text reads the same once its point is that one.
    std::string comma = text;
    for (char& c : comma)
      if (c == '.') c = ',';
    if (std::bit_cast<uint64_t>(read(comma, ',')) != std::bit_cast<uint64_t>(want) && ++failures <= 20)
      ADD_FAILURE() << comma << " under ',' differs";
  }
  EXPECT_GT(lines, 4000);
  EXPECT_EQ(failures, 0);
}

}  // namespace
