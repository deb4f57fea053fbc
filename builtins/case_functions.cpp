// Case conversion, the accent-free capitals of RAW, character classes and the sound codes.
#include "builtins/case_functions.h"

#include <array>
#include <cstring>
#include <string_view>

#include "base/text.h"
#include "builtins/routine_args.h"
#include "vm/stack_results.h"

namespace {

// RAW: a-z become capitals; the accented letters 128-169 their base letter
// in capitals; the other bytes of that range (currency signs, ordinals, the
// inverted question mark) and every byte elsewhere stay as they are.
constexpr std::array<unsigned char, 256> build_raw_map() {
  std::array<unsigned char, 256> map{};
  for (int b = 0; b < 256; ++b) map[b] = static_cast<unsigned char>(b);
  for (int b = 'a'; b <= 'z'; ++b) map[b] = static_cast<unsigned char>(b - 32);
  constexpr std::string_view kAccented = "CUEAAAACEEEIOIAAEAEOOOUUIOU";  // 128-154
  for (size_t i = 0; i < kAccented.size(); ++i) map[128 + i] = static_cast<unsigned char>(kAccented[i]);
  map[157] = 'U';
  map[159] = 'O';
  constexpr std::string_view kSmall = "AIOUNN";  // 160-165
  for (size_t i = 0; i < kSmall.size(); ++i) map[160 + i] = static_cast<unsigned char>(kSmall[i]);
  map[169] = 'O';
  return map;
}
constexpr std::array<unsigned char, 256> kRawMap = build_raw_map();

unsigned char byte(char c) { return static_cast<unsigned char>(c); }

// A small letter has a capital and a capital a small letter in the maps.
bool is_lower(char c) { return kUpperMap[byte(c)] != byte(c); }
bool is_upper(char c) { return kLowerMap[byte(c)] != byte(c); }

// The text mapped byte by byte into the result, in the argument's buffer when it can.
VmWord push_mapped(const VmWord* words, const std::array<unsigned char, 256>& map) {
  RoutineArgs args = RoutineArgs::fixed(words, 1);
  TextArg c = args.text(1);
  const char* from = c.chars();
  char* out = stk_resultarg(args.item(1), c.length());
  for (uint32_t i = 0; i < c.length(); ++i) out[i] = static_cast<char>(map[byte(from[i])]);
  return 0;
}

VmWord push_class(const VmWord* words, bool (*test)(char)) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  stk_pushlog(c.length() > 0 && test(c.chars()[0]));
  return 0;
}

// INITCAP's words are runs of bytes above '@'; the bytes up to it separate them.
bool in_word(char c) { return byte(c) > '@'; }

// Particles that stay in small letters when a blank follows them.
bool small_particle(std::string_view word) {
  return word == "e" || word == "de" || word == "da" || word == "das" || word == "do" || word == "dos";
}

// The Soundex digit of a capital, or 0.
char sound_digit(char c) {
  switch (byte(c)) {
    case 'B': case 'F': case 'P': case 'V': return '1';
    case 'C': case 128: case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z': return '2';
    case 'D': case 'T': return '3';
    case 'L': return '4';
    case 'M': case 'N': return '5';
    case 'R': return '6';
    default: return 0;
  }
}

struct SoundCode {
  char code[4] = {'0', '0', '0', '0'};
};

SoundCode soundex(std::string_view s) {
  SoundCode r;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return r;
  r.code[0] = char_upper(s[i++]);
  int written = 1;
  while (i < s.size() && written < 4) {
    char c = char_upper(s[i++]);
    char digit = sound_digit(c);
    if (digit == 0) continue;
    r.code[written++] = digit;
    while (i < s.size() && char_upper(s[i]) == c) ++i;
  }
  return r;
}

}  // namespace

VmWord fn_upper(const VmWord* words) { return push_mapped(words, kUpperMap); }
VmWord fn_lower(const VmWord* words) { return push_mapped(words, kLowerMap); }
VmWord fn_raw(const VmWord* words) { return push_mapped(words, kRawMap); }

VmWord fn_initcap(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 1);
  TextArg c = args.text(1);
  const char* from = c.chars();
  uint32_t n = c.length();
  char* out = stk_resultarg(args.item(1), n);
  for (uint32_t i = 0; i < n; ++i) out[i] = char_lower(from[i]);
  if (n == 0) return 0;
  out[0] = char_upper(out[0]);
  uint32_t i = 0;
  while (i < n && in_word(out[i])) ++i;  // the first word, whose first character is done
  while (i < n) {
    while (i < n && !in_word(out[i])) ++i;
    if (i == n) break;
    uint32_t start = i;
    while (i < n && in_word(out[i])) ++i;
    std::string_view word(out + start, i - start);
    char after = i < n ? out[i] : 0;
    if (word == "d" && after == '\'') {
      out[start] = 'D';
      ++i;
      while (i < n && !in_word(out[i])) ++i;
      if (i < n) out[i] = char_upper(out[i]);
      while (i < n && in_word(out[i])) ++i;
    } else if (!(after == ' ' && small_particle(word))) {
      out[start] = char_upper(out[start]);
    }
  }
  return 0;
}

VmWord fn_isalpha(const VmWord* words) {
  return push_class(words, [](char c) { return is_lower(c) || is_upper(c); });
}
VmWord fn_islower(const VmWord* words) { return push_class(words, is_lower); }
VmWord fn_isupper(const VmWord* words) { return push_class(words, is_upper); }

VmWord fn_soundex(const VmWord* words) {
  TextArg c = RoutineArgs::fixed(words, 1).text(1);
  SoundCode s = soundex(c.view());
  stk_pushstrn(s.code, 4);
  return 0;
}

VmWord fn_difference(const VmWord* words) {
  RoutineArgs args = RoutineArgs::fixed(words, 2);
  SoundCode a = soundex(args.text(1).view());
  SoundCode b = soundex(args.text(2).view());
  int score = a.code[0] == b.code[0] ? 1 : 0;
  bool used[4] = {};
  for (int i = 1; i < 4; ++i) {
    for (int j = 1; j < 4; ++j) {
      if (!used[j] && b.code[j] == a.code[i]) {
        used[j] = true;
        ++score;
        break;
      }
    }
  }
  stk_pushnum(score);
  return 0;
}
