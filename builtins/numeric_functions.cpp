// The numeric functions over doubles, RAND's generator and the check digits.
#include "builtins/numeric_functions.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "base/float_maths.h"
#include "builtins/routine_args.h"
#include "vm/fixed_point.h"
#include "vm/operand_access.h"
#include "vm/run_error.h"
#include "vm/stack_results.h"
#include "vm/value_register.h"

namespace {

// MOD10 reads this much of its text, MOD11 this much.
constexpr uint32_t kMod10Text = 5000;
constexpr uint32_t kMod11Text = 256;

double number(const VmWord* words) { return RoutineArgs::with_flags(words).number(1, 0); }

VmWord push(double value) {
  stk_pushnum(value);
  return 0;
}

// The first argument of MAX and MIN decides: a number or a date; the second
// must be of the same kind.
struct Pair {
  bool dates = false;
  double a = 0, b = 0;
  char da[8] = {}, db[8] = {};
};

Pair pair_of(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  Pair p;
  const uint8_t* first = args.item(1);
  const uint8_t* second = args.item(2);
  if (first != nullptr) {
    prm_load(first);
    uint8_t type = value_reg().type;
    if (type == kTagDate) {
      p.dates = true;
      std::memcpy(p.da, value_reg().data, 8);
    } else if ((prm_typebit(type) & kMaskNumber) == 0) {
      rt_error(kErrParamType, first);
    }
  } else if (!args.given(1)) {
    rt_error(kErrParamType);
  }
  if (args.nil(2)) rt_error(kErrParamType, second);
  if (p.dates) {
    if (second == nullptr) rt_error(kErrParamType);
    uint32_t length = 0;
    const char* date = prm_getdate(second, &length);
    std::memcpy(p.db, date, 8);
    return p;
  }
  p.a = args.number(1, 0);
  p.b = args.number(2, 0);
  return p;
}

// The digits of the first `limit` characters of the text.
std::string_view digit_text(const VmWord* words, uint32_t limit, TextArg& c) {
  c = RoutineArgs::fixed(words, 1).text(1);
  return c.view().substr(0, limit);
}

// Dates compare as their "YYYYMMDD" texts; the empty date may be written in
// blanks, which count as zeros.
int date_compare(const char* a, const char* b) {
  for (int i = 0; i < 8; ++i) {
    char x = a[i] == ' ' ? '0' : a[i];
    char y = b[i] == ' ' ? '0' : b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

VmWord push_digit(int digit) {
  char ch = char('0' + digit);
  stk_pushstrn(&ch, 1);
  return 0;
}

// The generator RAND() reseeds at every call: seed × 214013 + 2531011, the
// result bits 16 to 30, the values programs have always had from it.
int rand_first(uint32_t seed) { return int(((seed * 214013u + 2531011u) >> 16) & 0x7FFF); }

}  // namespace

VmWord fn_abs(const VmWord* words) { return push(std::fabs(number(words))); }

VmWord fn_int(const VmWord* words) {
  double t = std::trunc(number(words));
  return push(t == 0 ? 0.0 : t);
}

VmWord fn_round(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  double n = args.number(1, 0);
  int64_t d = args.whole(2, 0);
  if (d > kFixedMaxDecimals) d = kFixedMaxDecimals;
  if (d < -kFixedMaxDecimals) d = -kFixedMaxDecimals;
  return push(fixed_round(n, int(d)));
}

VmWord fn_mod(const VmWord* words) {
  RoutineArgs args = RoutineArgs::with_flags(words);
  double a = args.number(1, 0);
  double b = args.number(2, 0);
  if (b == 0) return push(a);
  double r = os::truncated_remainder(a, b);
  // The remainder takes the divisor's sign; it never reaches the divisor
  // itself, and no zero has a sign.
  if (r != 0 && (r < 0) != (b < 0)) r += b;
  if (r == 0 || r == b) r = 0;
  return push(r);
}

VmWord fn_sign(const VmWord* words) {
  double n = number(words);
  return push(n > 0 ? 1 : n < 0 ? -1 : 0);
}

VmWord fn_max(const VmWord* words) {
  Pair p = pair_of(words);
  if (p.dates) {
    stk_pushdate(date_compare(p.da, p.db) > 0 ? p.da : p.db);
    return 0;
  }
  return push(p.a > p.b ? p.a : p.b);
}

VmWord fn_min(const VmWord* words) {
  Pair p = pair_of(words);
  if (p.dates) {
    stk_pushdate(date_compare(p.da, p.db) < 0 ? p.da : p.db);
    return 0;
  }
  return push(p.a >= p.b ? p.b : p.a);
}

VmWord fn_sqrt(const VmWord* words) {
  double n = number(words);
  return push(n < 0 ? 0 : os::square_root(n));
}

VmWord fn_exp(const VmWord* words) { return push(os::exponential(number(words))); }

VmWord fn_log(const VmWord* words) {
  double n = number(words);
  return push(n > 0 ? os::natural_log(n) : 0);
}

VmWord fn_log10(const VmWord* words) {
  double n = number(words);
  return push(n > 0 ? os::common_log(n) : 0);
}

VmWord fn_rand(const VmWord* words) {
  int64_t seed = RoutineArgs::with_flags(words).whole(1, 1);
  return push(rand_first(uint32_t(uint64_t(seed))));
}

VmWord fn_mod10(const VmWord* words) {
  TextArg c;
  std::string_view text = digit_text(words, kMod10Text, c);
  uint64_t sum = 0;
  uint64_t position = 0;
  for (char ch : text) {
    if (!is_digit(ch)) continue;
    int d = ch - '0';
    if (position++ % 2 == 0) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += uint64_t(d);
  }
  if (position == 0) {
    stk_pushstrn("", 0);
    return 0;
  }
  return push_digit(sum % 10 == 0 ? 0 : int(10 - sum % 10));
}

VmWord fn_mod11(const VmWord* words) {
  TextArg c;
  std::string_view text = digit_text(words, kMod11Text, c);
  uint64_t sum = 0;
  int weight = 2;
  bool any = false;
  for (size_t i = text.size(); i-- > 0;) {
    if (!is_digit(text[i])) continue;
    any = true;
    sum += uint64_t((text[i] - '0') * weight);
    weight = weight == 9 ? 2 : weight + 1;
  }
  if (!any) {
    stk_pushstrn("", 0);
    return 0;
  }
  int r = int(sum % 11);
  return push_digit(r <= 1 ? 0 : 11 - r);
}
