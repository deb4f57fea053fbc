// STR, STRZERO, VAL and LENNUM over the fixed-point writing and the number reader.
#include "builtins/number_text_functions.h"

#include <string>

#include "builtins/routine_args.h"
#include "vm/fixed_point.h"
#include "vm/number_read.h"
#include "vm/set_settings.h"
#include "vm/stack_results.h"

namespace {

// STR's length and decimals are each kept within this.
constexpr int64_t kStrLimit = 100;
// VAL reads at most this much of its text.
constexpr uint32_t kValText = 255;
// LENNUM writes this many decimals and drops the last.
constexpr int kLennumDecimals = 15;

int limited(int64_t n) { return int(n < 0 ? 0 : n > kStrLimit ? kStrLimit : n); }

VmWord push(const std::string& s) {
  stk_pushstrn(s.data(), uint32_t(s.size()));
  return 0;
}

// Length and decimals as STR and STRZERO read them; NIL counts as absent.
NumberLayout layout_of(const RoutineArgs& args) {
  NumberLayout l;
  l.point = set_settings().point;
  if (!args.nil(2)) {
    l.length = limited(args.whole(2, 10));
    l.lengthGiven = true;
  }
  l.decimals = limited(args.whole(3, 0));
  return l;
}

}  // namespace

std::string number_layout(double n, const NumberLayout& l) {
  int dec = l.decimals;
  int tail = dec > 0 ? dec + 1 : 0;
  FixedDigits fd = fixed_digits(n, dec);
  if (!fd.finite) return std::string(size_t(l.length), '*');
  char text[kFixedTextSize];
  int written = fixed_text(fd, dec, l.point, text);
  std::string body(text, size_t(written));
  if (fd.negative) body.erase(0, 1);
  int64_t width = int64_t(l.length) - tail;  // the integer positions
  int64_t digits = int64_t(body.size()) - tail;
  int64_t needed = digits + (fd.negative ? 1 : 0);
  if (needed > width) {
    if (l.lengthGiven) return std::string(size_t(l.length), '*');
    width = needed;
  }
  if (l.fill == 0) return (fd.negative ? "-" : "") + body;
  std::string prefix(size_t(width - digits), l.fill);
  if (fd.negative) prefix[l.fill == '0' ? 0 : prefix.size() - 1] = '-';
  return prefix + body;
}

VmWord fn_str(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  double n = args.number(1, 0);
  NumberLayout l = layout_of(args);
  if (args.count() == 4) {
    TextArg fill = args.text(4);
    l.fill = fill.length() > 0 ? fill.chars()[0] : 0;
  }
  return push(number_layout(n, l));
}

VmWord fn_strzero(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  double n = args.number(1, 0);
  NumberLayout l = layout_of(args);
  l.fill = '0';
  return push(number_layout(n, l));
}

VmWord fn_val(const VmWord* words) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  uint32_t length = c.length() < kValText ? c.length() : kValText;
  stk_pushnum(number_read(c.chars(), length, set_settings().point));
  return 0;
}

VmWord fn_lennum(const VmWord* words) {
  double n = RoutineArgs::with_flags(words).number(1, 0);
  char text[kFixedTextSize];
  int length = fixed_text(n, kLennumDecimals, set_settings().point, text);
  if (length < 0) {
    stk_pushnum(double(std::char_traits<char>::length(kNumberAsterisks)));
    return 0;
  }
  --length;  // the last decimal never counts
  while (length > 1 && text[length - 1] == '0') --length;
  if (length > 1 && text[length - 1] == set_settings().point) --length;
  stk_pushnum(length);
  return 0;
}
